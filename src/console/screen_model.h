#pragma once
// The DOS console driver as pure computation: it takes CP437 bytes, keeps the
// state the driver keeps (cursor, colour, viewport, saved cursor, a sequence
// left unfinished by the last write) and produces the bytes that make a real
// terminal show the same. Only sequences of its own making reach the
// terminal, so no text can steer it.
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

struct Attribute {
  int fore = 7;  // 0..15
  int back = 0;  // 0..7
  bool blink = false;
  bool reverse = false;
  bool operator==(const Attribute&) const = default;
};

class ScreenModel {
 public:
  explicit ScreenModel(Encoding encoding);

  void Write(std::string_view cp437);
  void PutText(int row, int col, std::string_view cp437);
  void GotoXY(int row, int col);
  void SetColor(int fore, int back);
  void Clear();
  void SetViewport(int top, int bottom);
  void ShowCursor(bool visible);
  void Beep();
  // Brings the terminal's cursor to the model's, once anything was done.
  void Settle();

  // The terminal bytes produced so far, handed over once.
  std::string TakeOutput();
  // Default colours, the whole screen scrolling, the cursor visible at the
  // tracked position, or on the line below the lowest text when there is
  // text below it (the status bar), so that the shell's output goes on
  // under the program's: the terminal as a program leaving it expects.
  std::string RestoreSequence() const;

  // Rows the real terminal has (25 unless it is smaller): rows below them
  // are kept in the model but never drawn, so a short terminal loses the
  // bottom rows instead of having them painted over the ones above.
  void SetVisibleRows(int rows);

  int Row() const { return row_; }
  int Col() const { return col_; }
  Attribute Attr() const { return attr_; }
  int ViewTop() const { return top_; }
  int ViewBottom() const { return bottom_; }
  bool CursorVisible() const { return cursorVisible_; }
  // Anything was asked of the model, so the terminal may have changed.
  bool Touched() const { return touched_; }

 private:
  enum class State { kGround, kEscape, kCsi };

  void Feed(unsigned char byte);
  void Ground(unsigned char byte);
  void ShowPending();
  void Execute(char final, const int* params, int count);
  void SelectGraphics(const int* params, int count);
  void Glyph(unsigned char byte);
  void EmitGlyph(unsigned char byte);
  void AppendGlyph(unsigned char byte);
  // After a glyph the terminal's cursor and colour are the model's: the rest
  // of a run of glyphs on the row goes out without a check per glyph (stopping
  // at a control or an escape when `controls`). The bytes taken.
  size_t FollowRun(std::string_view text, bool controls);
  void AdvanceAfterGlyph(bool wrap);
  void LineFeed();
  void SyncPosition();
  void SyncAttribute();
  void SyncRegion();
  void Emit(std::string_view bytes);

  Encoding encoding_;
  std::string out_;
  bool touched_ = false;

  int row_ = 1, col_ = 1;
  int savedRow_ = 1, savedCol_ = 1;
  int top_ = 1, bottom_ = 25;
  int visibleRows_ = 25;
  int lowestRow_ = 0;  // the lowest row a glyph was shown on since the last clear
  Attribute attr_;
  bool cursorVisible_ = true;

  State state_ = State::kGround;
  std::string pending_;  // bytes of the unfinished sequence, ESC first

  // What the terminal is known to show; unknown until first set.
  bool termPosKnown_ = false;
  int termRow_ = 0, termCol_ = 0;
  bool termAttrKnown_ = false;
  Attribute termAttr_;
  int termTop_ = 0, termBottom_ = 0;
};

}  // namespace console
