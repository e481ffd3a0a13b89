#pragma once
// The 8x8 glyphs of characters 0..127 for big-letter banners.
#include <array>
#include <cstdint>

namespace dos {

using Glyph = std::array<std::uint8_t, 8>;  // top row first, bit 7 leftmost

extern const std::array<Glyph, 128> kFont8x8;

}  // namespace dos
