#pragma once
// What every fatal-error screen shows, for any screen with At(row, col)
// giving a vt::Cell: the console rendered in-process or a program's pty.
#include <gtest/gtest.h>

#include <string>

#include "support/screen.h"

namespace fakes {

// The fatal-error screen's big "ERROR!" at row 8, column 20: "#" in blinking
// bright white on red where the glyphs are lit, cleared black cells between.
template <class Screen>
void ExpectErrorBanner(const Screen& screen) {
  const char* e[] = {"#######.", ".##...#.", ".##.#...", ".####...",
                     ".##.#...", ".##...#.", "#######.", "........"};
  const char* bang[] = {"..##....", ".####...", ".####...", "..##....",
                        "..##....", "........", "..##....", "........"};
  for (int r = 0; r < 8; ++r) {
    std::string left, right;
    for (int c = 0; c < 8; ++c) {
      left += screen.At(8 + r, 20 + c).text == "#" ? '#' : '.';
      right += screen.At(8 + r, 60 + c).text == "#" ? '#' : '.';
    }
    EXPECT_EQ(left, e[r]) << "E, row " << 8 + r;
    EXPECT_EQ(right, bang[r]) << "!, row " << 8 + r;
  }
  int lit = 0;
  for (int row = 1; row <= 19; ++row) {
    for (int col = 1; col <= 80; ++col) {
      vt::Cell cell = screen.At(row, col);
      if (cell.text == "#") {
        ++lit;
        EXPECT_TRUE(row >= 8 && row <= 15 && col >= 20 && col <= 67) << row << "," << col;
        EXPECT_EQ(cell.fg, 15) << row << "," << col;
        EXPECT_EQ(cell.bg, 4) << row << "," << col;
        EXPECT_TRUE(cell.blink) << row << "," << col;
      } else {
        EXPECT_EQ(cell.text, " ") << row << "," << col;
        EXPECT_EQ(cell.bg, 0) << row << "," << col;
      }
    }
  }
  EXPECT_GT(lit, 100);
}

}  // namespace fakes
