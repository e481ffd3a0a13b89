#pragma once
// Big-letter banners on the local screen and text-attribute packing. The
// banner only computes which cells light up; the screen is reached through
// CellWriter so that this layer needs no console.
#include <functional>
#include <string>

namespace dos {

// Foreground 16..31 is foreground-16 blinking; a background of 8..15 sets
// the blink bit too.
void PackColor(int Fore, int Back, int& Attr);

// The reverse, in the console's terms: Fore 0..31 (16.. blinking), Back 0..7.
void UnpackColor(int Attr, int& Fore, int& Back);

// Writes `fill` with attribute `attr` at (row, col), 1-based. The cell
// written last is the last lit cell, where the cursor is to stay.
using CellWriter = std::function<void(int row, int col, char fill, int attr)>;

// Text in 8x8 letters from (Row, Col): eight rows, eight columns a
// character, made of the first character of Fill (0xDB when Fill is empty).
// Only lit cells are written; nothing is clipped.
void DrawBanner(const CellWriter& putCell, const std::string& Text, const std::string& Fill, int Row, int Col,
                int Attr);

}  // namespace dos
