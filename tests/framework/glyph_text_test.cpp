/*
 * Checks that GlyphText gives one displayable byte for each byte it is handed.
 */
#include "framework/glyph_text.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(GlyphText, ControlBytesBecomePrintableStandIns) {
  EXPECT_EQ(GlyphText("Board"), "Board");
  // The length of 10 keeps the final NUL.
  EXPECT_EQ(GlyphText(std::string("\x1b[2J\x07\r\n\x10\x7f\x00", 10)), "<[2J\xF9\xFE\xDB>\xFE ");
  EXPECT_EQ(GlyphText("\x80\xFF\xC4"), "\x80\xFF\xC4") << "CP437 above 0x7F is text";
}

}  // namespace
}  // namespace framework
