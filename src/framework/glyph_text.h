#pragma once
// Names from the sysop's words or a drop file are shown, never obeyed: a
// control byte in one (an escape, a bell, a carriage return) must not steer
// the caller's terminal, and an ANSI terminal would act on it.
#include <string>
#include <string_view>

namespace framework {

// `text` with every control byte (0x00 to 0x1F, 0x7F) replaced by the
// printable CP437 character that draws its glyph, or the nearest one (the
// arrows by arrows' heads, the bullets by dots); a glyph CP437 has nowhere
// else (a face, a card suit, a note) becomes the small square 0xFE.
std::string GlyphText(std::string_view text);

}  // namespace framework
