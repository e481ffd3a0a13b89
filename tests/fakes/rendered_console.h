#pragma once
// The local console as the programs have it (the screen model), rendered by
// libvterm, so that a test reads real cells and colours without a process.
#include <deque>
#include <string>

#include "console/model_console.h"
#include "support/screen.h"

namespace fakes {

class RenderedConsole : public console::ModelConsole {
 public:
  RenderedConsole() : ModelConsole(console::Encoding::kUtf8) {}

  vt::Screen screen{console::kRows, console::kCols, [](std::string_view) {}};
  std::deque<std::string> keys;
  int keysRead = 0;

  std::string ReadKey() override {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    ++keysRead;
    return k;
  }
  bool KeyWaiting() override { return !keys.empty(); }
  // false: the console plays the null one, which no one sees.
  bool seen = true;
  bool Seen() const override { return seen; }

  // Each operation reaches the rendered screen at once, so that a test may
  // read it at any moment (a terminal gets it at the program's next flush).
  void Write(std::string_view t) override { ModelConsole::Write(t), Flush(); }
  void PutText(int r, int c, std::string_view t) override { ModelConsole::PutText(r, c, t), Flush(); }
  void GotoXY(int r, int c) override { ModelConsole::GotoXY(r, c), Flush(); }
  void Clear() override { ModelConsole::Clear(), Flush(); }
  void ShowCursor(bool v) override { ModelConsole::ShowCursor(v), Flush(); }
  void Beep() override { ModelConsole::Beep(), Flush(); }

  // The `len` cells from (row, col) as UTF-8.
  std::string Text(int row, int col, int len) const { return screen.Text(row, col, len); }
  // One hex digit per cell, foreground or background.
  std::string Fg(int row, int col, int len) const { return Map(row, col, len, true); }
  std::string Bg(int row, int col, int len) const { return Map(row, col, len, false); }

 protected:
  void Send(std::string_view bytes) override { screen.Feed(bytes); }

 private:
  std::string Map(int row, int col, int len, bool fore) const {
    std::string s;
    for (int c = col; c < col + len; ++c) {
      int v = fore ? screen.At(row, c).fg : screen.At(row, c).bg;
      s += v < 0 || v > 15 ? '?' : "0123456789ABCDEF"[v];
    }
    return s;
  }
};

}  // namespace fakes
