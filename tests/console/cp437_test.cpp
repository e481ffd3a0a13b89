/*
 * Checks the CP437 glyph table in both directions: the upper half against the system's iconv, each
 * non-zero byte through UTF-8 and back, and typed UTF-8 turned into screen bytes.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace console {
namespace {

TEST(Cp437Test, UpperHalfMatchesTheSystemConverter) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP437 converter";
  for (int b = 0x80; b < 0x100; ++b) {
    char in = static_cast<char>(b);
    char out[8] = {};
    char* inP = &in;
    char* outP = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    // iconv moves both pointers on and counts both lengths down, so they are set afresh for each
    // byte; the glyph lies between out and outP.
    ASSERT_NE(iconv(cd, &inP, &inLeft, &outP, &outLeft), static_cast<size_t>(-1)) << b;
    std::string glyph;
    AppendGlyphUtf8(static_cast<unsigned char>(b), glyph);
    EXPECT_EQ(glyph, std::string(out, outP)) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437Test, EveryGlyphButTheBlankOfZeroLeadsBackToItsByte) {
  for (int b = 1; b < 0x100; ++b) {
    std::string utf8;
    AppendGlyphUtf8(static_cast<unsigned char>(b), utf8);
    char32_t cp = static_cast<unsigned char>(utf8[0]);
    auto low6 = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i]) & 0x3F); };
    // One-byte glyphs are already their code point. E2 94 80 gives 0x2000 | 0x500 | 0 = 0x2500,
    // which must lead back to 0xC4.
    if (utf8.size() == 2) cp = ((cp & 0x1F) << 6) | low6(1);
    if (utf8.size() == 3) cp = ((cp & 0x0F) << 12) | (low6(1) << 6) | low6(2);
    EXPECT_EQ(Cp437FromCodePoint(cp), b);
  }
  EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), -1);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(Cp437FromUtf8Test, TypedTextBecomesScreenBytes) {
  EXPECT_EQ(Cp437FromUtf8("/Q5"), "/Q5");
  EXPECT_EQ(Cp437FromUtf8("/\xC3\x84"), "/\x8E");    // Ä
  EXPECT_EQ(Cp437FromUtf8("\xE2\x94\x80"), "\xC4");  // ─
  EXPECT_EQ(Cp437FromUtf8("\xE2\x82\xAC"), "?");     // € has no CP437 form
  // The literal is split so that the b is not read as another hex digit of \xFF.
  EXPECT_EQ(Cp437FromUtf8("a\xFF"
                          "b\xC3"),
            "a?b?");  // not UTF-8
}

}  // namespace
}  // namespace console
