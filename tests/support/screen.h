#pragma once
// A terminal screen kept by libvterm, read back as cells with the colours a
// PC text console would show. Not thread-safe: the owner serialises calls.
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vt {

struct Cell {
  std::string text = " ";  // UTF-8 of the cell, " " when empty
  char32_t ch = U' ';
  int fg = 7;  // PC colour 0..15, -1 for a colour outside the 16
  int bg = 0;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

struct CursorPos {
  int row = 1;  // 1-based
  int col = 1;
};

// PC colour number of an ANSI colour index 0..15 (8..15 the bright ones).
int PcColour(int ansiIndex);

class Screen {
 public:
  // `reply` receives what the terminal answers (cursor reports and the like).
  Screen(int rows, int cols, std::function<void(std::string_view)> reply);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void Feed(std::string_view bytes);

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Rows and columns from 1; outside the screen gives an empty cell.
  Cell At(int row, int col) const;
  // `len` cells from (row, col), blanks kept.
  std::string Text(int row, int col, int len) const;
  // The whole row with trailing blanks trimmed.
  std::string Row(int row) const;
  std::string Dump() const;
  bool Contains(std::string_view utf8) const;
  CursorPos Cursor() const;
  bool CursorVisible() const { return cursorVisible_; }
  int Bells() const { return bells_; }

 private:
  friend struct ScreenHooks;

  int rows_;
  int cols_;
  std::function<void(std::string_view)> reply_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  int bells_ = 0;
};

}  // namespace vt
