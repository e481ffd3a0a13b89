#pragma once
// The sysop's screen: the console, the cursor both screens share, and the
// status bar on rows 24 and 25.
#include <functional>

#include "console/console.h"

namespace framework {

// The text rows are 1 to this one; the status bar takes the two below.
constexpr int kLastTextRow = 23;

struct Screen {
  explicit Screen(console::Console& con) : Console(con) {}

  console::Console& Console;
  int CursorRow = 1;  // 1..kLastTextRow
  int CursorCol = 1;  // 1..80
  // Makes the terminal on standard input and output the local console, for a
  // run the drop file calls local; false when there is none to take.
  std::function<bool()> TakeStdioConsole = [] { return false; };
};

}  // namespace framework
