/*
 * Checks how inline colour marks in a text become ANSI sequences, and what text remains visible
 * without them. Each case runs through one parameterised test that compares the coloured string
 * and the visible string. The expected strings are put together from the escape character, the
 * base colour prefix and the reset.
 */
#include "framework/color_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace framework {
namespace {

const std::string E = "\x1b";

struct ColoredCase {
  const char* name;
  const char* text;
  int fore;
  bool blink;
  std::string colored;  // after the position sequence, before the final reset
  const char* visible;
};

class ColorCodes : public ::testing::TestWithParam<ColoredCase> {};

TEST_P(ColorCodes, RewritesSpans) {
  const auto& c = GetParam();
  ColoredText t = ApplyColorCodes(c.text, c.fore, 0, c.blink, -1, true);
  EXPECT_EQ(t.Colored, c.colored);
  EXPECT_EQ(t.Visible, c.visible);
}

// Colours from 8 up set the bright attribute and lose 8, and DOS numbers map to ANSI ones by hue:
// 14 is bright yellow, 1;33.
const std::string W = E + "[0;37;40m";  // the base prefix for colour 7
const std::string R = E + "[0m";
// A span is a reset, its own colour, its text, a reset and the call's colour again, so brightness
// or blinking cannot leak out. A leading * takes the brightness away and % adds blinking, in
// either order; without a complete span after them they stay as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorCodes,
    ::testing::Values(
        ColoredCase{"DarkSpan", "*@a@", 7, false, W + R + E + "[0;36;40ma" + R + W, "a"},
        ColoredCase{"BlinkingSpan", "%@a@", 7, false, W + R + E + "[1;36;40m" + E + "[5;36;40ma" + R + W,
                    "a"},
        ColoredCase{"BlinkingDarkSpan", "%*@a@", 7, false, W + R + E + "[5;36;40ma" + R + W, "a"},
        ColoredCase{"DarkBlinkingSpan", "*%@a@", 7, false, W + R + E + "[5;36;40ma" + R + W, "a"},
        ColoredCase{"LoneDelimiter", "x@y", 7, false, W + "x@y", "x@y"},
        ColoredCase{"PrefixesWithoutSpan", "a*b%c", 7, false, W + "a*b%c", "a*b%c"},
        // An inner span resumes the call's colour, not the outer span's.
        ColoredCase{"NestedSpanResumesTheCallsColour", "@a{b{c@", 7, false,
                    W + R + E + "[1;36;40ma" + R + E + "[1;33;40mb" + R + W + "c" + R + W, "abc"},
        ColoredCase{"ThirdDelimiterIsText", "@a@b@", 7, false, W + R + E + "[1;36;40ma" + R + W + "b@",
                    "ab@"},
        ColoredCase{"BlinkingCall", "ok", 7, true, E + "[5;37;40mok", "ok"},
        ColoredCase{"BlinkingBrightCall", "ok", 14, true, E + "[1;33;40m" + E + "[5;33;40mok", "ok"},
        ColoredCase{"GraveAccentSpan", "`green`", 15, false,
                    E + "[1;37;40m" + R + E + "[1;32;40mgreen" + R + E + "[1;37;40m", "green"}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace framework
