/*
 * Text placed with PutText lands in the cell grid in the colours last set, while Write only
 * collects its bytes in a string and touches neither cells nor cursor. A test queues keys, lets
 * the code draw and poll, then reads cells by 1-based row and column. Nothing scrolls, since the
 * viewport is ignored.
 */
#pragma once
// An 80x25 screen of cells in memory with a queue of keys, standing in for
// the terminal where a test reads what the screen shows, cell by cell.
#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"

namespace fakes {

class CellConsole : public console::Console {
 public:
  struct Cell {
    unsigned char ch = ' ';
    int fore = 7;
    int back = 0;
  };

  void Write(std::string_view cp437) override { written += cp437; }
  void PutText(int row, int col, std::string_view cp437) override {
    for (char c : cp437) {
      if (row >= 1 && row <= console::kRows && col >= 1 && col <= console::kCols) {
        cells[row - 1][col - 1] = {static_cast<unsigned char>(c), fore, back};
      }
      // Stops one past the edge, so "AB" at column 80 stores A, drops B and leaves the cursor at
      // 80.
      if (col <= console::kCols) ++col;
    }
    row_ = row;
    col_ = col > console::kCols ? console::kCols : col;
  }
  void GotoXY(int row, int col) override {
    row_ = row;
    col_ = col;
  }
  int Row() const override { return row_; }
  int Col() const override { return col_; }
  void SetColor(int f, int b) override {
    fore = f;
    back = b;
  }
  void Clear() override {
    for (auto& line : cells)
      for (Cell& cell : line) cell = {' ', fore, back};
    row_ = col_ = 1;
    ++clears;
  }
  void SetViewport(int, int) override {}
  void ShowCursor(bool visible) override { cursorVisible = visible; }
  void Beep() override {}
  std::string ReadKey() override {
    // An empty string means no key is queued; the call never waits.
    if (keys.empty()) return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  bool KeyWaiting() override {
    ++keyChecks;
    return !keys.empty();
  }
  void Flush() override {}

  std::string Text(int row, int col, int len) const {
    std::string out;
    for (int c = col; c < col + len && c <= console::kCols; ++c) out += char(cells[row - 1][c - 1].ch);
    return out;
  }
  std::string RowText(int row) const {
    std::string out = Text(row, 1, console::kCols);
    // On a blank row the search gives npos, and adding 1 wraps it to 0, so the result is empty.
    return out.erase(out.find_last_not_of(' ') + 1);
  }
  const Cell& At(int row, int col) const { return cells[row - 1][col - 1]; }

  Cell cells[console::kRows][console::kCols];
  int fore = 7;
  int back = 0;
  bool cursorVisible = true;
  int clears = 0;
  int keyChecks = 0;
  std::deque<std::string> keys;
  std::string written;

 private:
  int row_ = 1;
  int col_ = 1;
};

}  // namespace fakes
