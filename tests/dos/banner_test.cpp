/*
 * Checks the packing of text-mode colours and the drawing of big-letter banners without a real
 * display. Screen takes the place of the 80x25 screen: the callback from Writer() stores what
 * DrawBanner sends, counts the writes and notes where the last one went. The tests then compare
 * the stored cells with expected pictures, or count callback calls where the shape of a letter
 * does not matter.
 */
#include "dos/banner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(PackColor, Examples) {
  // The low four bits of the foreground go in bits 0-3 and the background starts at bit 4; a
  // foreground of 16 or more also sets bit 7. So 31 on 4 gives 15 + 64 + 128 = 207. For 20 on 9
  // the background has already set bit 7, which is not added twice: 4 + 144 = 148.
  struct Case {
    int fore, back, attr;
  } cases[] = {
      {31, 4, 207}, {7, 0, 7}, {12, 9, 156}, {20, 9, 148}, {15, 1, 31},
  };
  for (const Case& c : cases) {
    int attr = -1;
    dos::PackColor(c.fore, c.back, attr);
    EXPECT_EQ(attr, c.attr) << c.fore << " on " << c.back;
  }
}

TEST(UnpackColor, GivesTheConsoleColours) {
  int fore = -1, back = -1;
  // 207 is 128 + 64 + 15: bit 7 comes back as 16 more on the foreground, 31, and not as a
  // background of 12.
  dos::UnpackColor(207, fore, back);
  EXPECT_EQ(fore, 31);
  EXPECT_EQ(back, 4);
}

// An 80x25 screen of cells, 1-based, that remembers the last cell written.
struct Screen {
  struct Cell {
    char ch = '.';
    int attr = 7;
  };
  // Row 0 and column 0 are spare, so that 1-based positions index the arrays directly.
  std::array<std::array<Cell, 81>, 26> cells{};
  Cell& At(int row, int col) { return cells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  const Cell& At(int row, int col) const { return cells[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
  int writes = 0, lastRow = 0, lastCol = 0;

  dos::CellWriter Writer() {
    // The callback holds a pointer to this Screen, which must outlive it and stay in place. A
    // position out of range fails the test and returns before the store, so it never indexes past
    // the arrays.
    return [this](int row, int col, char fill, int attr) {
      ASSERT_TRUE(row >= 1 && row <= 25 && col >= 1 && col <= 80) << row << "," << col;
      At(row, col) = {fill, attr};
      ++writes;
      lastRow = row;
      lastCol = col;
    };
  }
  std::string Line(int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width; ++c) s += At(row, c).ch;
    return s;
  }
};

TEST(DrawBanner, ErrorBannerCoversItsRectangle) {
  Screen screen;
  // Six characters of 8 columns from column 20 fill columns 20 to 67, in rows 8 to 15; the "!" has
  // the cell that starts at 20 + 5 * 8 = 60.
  dos::DrawBanner(screen.Writer(), "ERROR!", "#", 8, 20, 207);
  int top = 99, bottom = 0, left = 99, right = 0;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      if (screen.At(r, c).ch == '#') {
        EXPECT_EQ(screen.At(r, c).attr, 207);
        top = std::min(top, r), bottom = std::max(bottom, r);
        left = std::min(left, c), right = std::max(right, c);
      }
  EXPECT_EQ(top, 8);
  EXPECT_LE(bottom, 15);
  EXPECT_EQ(left, 20);
  EXPECT_LE(right, 67);
  EXPECT_GE(right, 60) << "the '!' is drawn in the last cell";

  const char* e[] = {"#######.", ".##...#.", ".##.#...", ".####...",
                     ".##.#...", ".##...#.", "#######.", "........"};
  const char* r[] = {"######..", ".##..##.", ".##..##.", ".#####..",
                     ".##.##..", ".##..##.", "###..##.", "........"};
  const char* o[] = {"..###...", ".##.##..", "##...##.", "##...##.",
                     "##...##.", ".##.##..", "..###...", "........"};
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(screen.Line(8 + row, 20, 8), e[row]) << "E row " << row;
    EXPECT_EQ(screen.Line(8 + row, 28, 8), r[row]) << "R row " << row;
    EXPECT_EQ(screen.Line(8 + row, 44, 8), o[row]) << "O row " << row;
  }
  // The cursor stays on the last lit cell: the bottom dot of the "!".
  EXPECT_EQ(screen.lastRow, 14);
  EXPECT_EQ(screen.At(screen.lastRow, screen.lastCol).ch, '#');
  EXPECT_EQ(screen.Line(14, screen.lastCol + 1, 80 - screen.lastCol),
            std::string(static_cast<size_t>(80 - screen.lastCol), '.'));
}

TEST(DrawBanner, OneLetterAtColumnOneStaysInItsCells) {
  Screen screen;
  for (auto& row : screen.cells)
    for (auto& cell : row) cell = {'x', 0x1E};
  int lit = 0;
  dos::DrawBanner(
      [&](int row, int col, char fill, int attr) {
        EXPECT_TRUE(row >= 3 && row <= 10 && col >= 1 && col <= 8) << row << "," << col;
        ++lit;
        screen.Writer()(row, col, fill, attr);
      },
      "W", "*", 3, 1, 0x4F);
  EXPECT_GT(lit, 0);
  // Unlit cells of the rectangle keep what they had.
  int kept = 0;
  for (int r = 3; r <= 10; ++r)
    for (int c = 1; c <= 8; ++c)
      if (screen.At(r, c).ch == 'x') {
        EXPECT_EQ(screen.At(r, c).attr, 0x1E);
        ++kept;
      } else {
        EXPECT_EQ(screen.At(r, c).ch, '*');
        EXPECT_EQ(screen.At(r, c).attr, 0x4F);
      }
  // The rectangle has 8 * 8 = 64 positions. lit counts calls, not positions, so a cell drawn twice
  // would push the sum past 64.
  EXPECT_EQ(kept + lit, 64);
}

TEST(DrawBanner, EmptyTextDrawsNothingAndEmptyFillIsABlock) {
  Screen screen;
  dos::DrawBanner(screen.Writer(), "", "#", 1, 1, 7);
  EXPECT_EQ(screen.writes, 0);

  // The screen can be used again because the empty text left it untouched; the dots expected below
  // are its initial cells.
  dos::DrawBanner(screen.Writer(), "I", "", 1, 1, 7);
  EXPECT_GT(screen.writes, 0);
  EXPECT_EQ(screen.Line(1, 1, 8), ".\xDB\xDB\xDB\xDB...");
}

TEST(DrawBanner, EveryPrintableCharacterHasAGlyph) {
  // The space, 32, is left out of the loop because it must light nothing, as checked after it.
  for (int ch = 33; ch <= 126; ++ch) {
    int lit = 0;
    dos::DrawBanner([&](int, int, char, int) { ++lit; }, std::string(1, char(ch)), "#", 1, 1, 7);
    EXPECT_GT(lit, 0) << "character " << ch;
  }
  int lit = 0;
  dos::DrawBanner([&](int, int, char, int) { ++lit; }, " ", "#", 1, 1, 7);
  EXPECT_EQ(lit, 0);
}

}  // namespace
