#pragma once
// The sysop's local screen and keyboard: an 80x25 text screen in code page
// 437, addressed from row 1, column 1, with the ANSI subset of a DOS console
// driver. Everything the programs show locally goes through here.
#include <memory>
#include <string>
#include <string_view>

namespace console {

constexpr int kRows = 25;
constexpr int kCols = 80;

// How the terminal shows text: UTF-8, or the CP437 bytes themselves.
enum class Encoding { kUtf8, kCp437 };
// UTF-8 when the codeset of the environment's locale (LC_ALL, LC_CTYPE,
// LANG) is UTF-8. The program's own locale is left as it was.
Encoding LocaleEncoding();

class Console {
 public:
  virtual ~Console() = default;

  // CP437 text as a DOS console driver writes it at the cursor: CR, LF, BS
  // and TAB act, ESC [ sequences of the DOS subset act (cursor position
  // and moves, save/restore, erase display/line, colours with blink, scroll
  // region); every other byte, BEL and a lone or unknown ESC included, is
  // shown as its CP437 glyph (the bell rings only through Beep). Text wraps
  // at column 80 and scrolls inside the viewport.
  virtual void Write(std::string_view cp437) = 0;

  // Every byte as its glyph at (row, col), no control acting, no wrap and no
  // scroll: text past column 80 is dropped. Uses the current colour; the
  // cursor ends after the text (at most column 80).
  virtual void PutText(int row, int col, std::string_view cp437) = 0;

  virtual void GotoXY(int row, int col) = 0;
  virtual int Row() const = 0;
  virtual int Col() const = 0;

  // fore 0..15, 16..31 = blinking fore-16; back 0..7 (8..15 taken as 0..7).
  virtual void SetColor(int fore, int back) = 0;
  // Clears the whole screen to the current background and homes the cursor.
  virtual void Clear() = 0;
  // Scrolling region, rows top..bottom; line ends at `bottom` scroll only it.
  virtual void SetViewport(int top, int bottom) = 0;
  virtual void ShowCursor(bool visible) = 0;
  virtual void Beep() = 0;

  // The next key as key text: one CP437 character, or NUL and the scan code
  // for function and cursor keys (F1 is "\0" "\x3b"); "" when none waits.
  virtual std::string ReadKey() = 0;
  virtual bool KeyWaiting() = 0;

  virtual void Flush() = 0;

  // False for the null console, which no one sees: what only it would show
  // need not be composed at all.
  virtual bool Seen() const { return true; }
};

// The terminal on file descriptors in/out (a LOCAL run: 0 and 1), put into
// raw mode and restored when the console is destroyed or a second
// termination signal arrives. Returns a console that drops output and never
// has a key when `out` is not a terminal.
std::unique_ptr<Console> OpenTerminal(int in, int out);
std::unique_ptr<Console> OpenTerminal(int in, int out, Encoding encoding);
// The terminal at `path` (the sysop's ORACLUM_CONSOLE); a null console when
// it cannot be opened.
std::unique_ptr<Console> OpenTerminalPath(const std::string& path);
std::unique_ptr<Console> NullConsole();

}  // namespace console
