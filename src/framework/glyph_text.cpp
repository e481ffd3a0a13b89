#include "framework/glyph_text.h"

#include <array>

namespace framework {
namespace {

constexpr char kSquare = '\xFE';

// The printable stand-in for each control byte's CP437 glyph.
// clang-format off
constexpr std::array<char, 32> kStandIns = {
    ' ',      // 0x00 blank
    kSquare,  // 0x01 white face
    kSquare,  // 0x02 black face
    kSquare,  // 0x03 heart
    kSquare,  // 0x04 diamond
    kSquare,  // 0x05 club
    kSquare,  // 0x06 spade
    '\xF9',   // 0x07 bullet
    '\xDB',   // 0x08 inverse bullet
    '\xF8',   // 0x09 circle
    '\xDB',   // 0x0A inverse circle
    kSquare,  // 0x0B male sign
    kSquare,  // 0x0C female sign
    kSquare,  // 0x0D note
    kSquare,  // 0x0E two notes
    '*',      // 0x0F sun
    '>',      // 0x10 right pointer
    '<',      // 0x11 left pointer
    '\xB3',   // 0x12 up-down arrow
    '!',      // 0x13 double exclamation mark
    kSquare,  // 0x14 pilcrow
    kSquare,  // 0x15 section sign
    '\xDC',   // 0x16 black rectangle
    '\xB3',   // 0x17 up-down arrow with base
    '^',      // 0x18 up arrow
    'v',      // 0x19 down arrow
    '>',      // 0x1A right arrow
    '<',      // 0x1B left arrow
    '\xC0',   // 0x1C right angle
    '-',      // 0x1D left-right arrow
    '^',      // 0x1E up pointer
    'v',      // 0x1F down pointer
};
// clang-format on

}  // namespace

std::string GlyphText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20) c = kStandIns[b];
    if (b == 0x7F) c = kSquare;  // the house
  }
  return out;
}

}  // namespace framework
