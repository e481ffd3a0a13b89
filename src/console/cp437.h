#pragma once
// Code page 437 as the PC screen shows it: every one of the 256 bytes is a
// glyph, the control codes included (0x01 is a smiling face, 0x1B an arrow).
#include <string>
#include <string_view>

namespace console {

// A code point as UTF-8, appended to `out`.
void AppendUtf8(char32_t codePoint, std::string& out);

// The glyph of `byte` as UTF-8, appended to `out`.
void AppendGlyphUtf8(unsigned char byte, std::string& out);

// The CP437 byte that shows `codePoint`, or -1 when the code page has no such
// glyph. Code points below 0x80 are their own byte.
int Cp437FromCodePoint(char32_t codePoint);

// UTF-8 text (a command line in a UTF-8 locale) as CP437 bytes; what has no
// CP437 form, and bytes that are no UTF-8, become '?'.
std::string Cp437FromUtf8(std::string_view utf8);

}  // namespace console
