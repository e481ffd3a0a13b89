#pragma once
// The colour-code language: a span between two equal delimiters is shown in
// the delimiter's colour, "*" before it for the dark variant, "%" to blink.
#include <string>
#include <string_view>

namespace framework {

struct ColoredText {
  std::string Colored;  // prefix + text with the spans rewritten as ANSI colour
  std::string Visible;  // the text without span prefixes and delimiters
};

// The span colour of a delimiter, or -1 when the byte is none.
int SpanColor(char delimiter);

ColoredText ApplyColorCodes(std::string_view text, int fore, int back, bool blink, int colorMode, bool codes);

}  // namespace framework
