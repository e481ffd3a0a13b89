/*
 * Draws the option list as a framed box on a cleared screen, under an optional message bar.
 * HelpBoxRows builds the rows as plain strings, writing the version and quote count over the fixed
 * text, and ShowHelp places them, waits and ends the program.
 */
#include "viewer/help_screen.h"

#include <algorithm>
#include <cstdint>

#include "viewer/box_text.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

constexpr int kBoxCol = 7;
// An index into a finished row, whose first character stands in kBoxCol: screen column 59 is index
// 52.
constexpr size_t kVersionAt = 59 - kBoxCol;
constexpr size_t kQuoteCountAt = 41 - kBoxCol;

// clang-format off
constexpr const char* kOptionLines[] = {
    "  Command line parameters:                                    ",
    "   /A    - Displays all the quotes from first quote to last.  ",
    "   /B(#) - Sets background colour (0-7).                      ",
    "   /D(#) - Sets the display delay.                            ",
    "   /F(#) - Sets foreground colour (0-15).                     ",
    "   /N(#) - Number of quotes to display.                       ",
    "   /P    - Force a rebuild of the pointer file (QUOTE.PTR)    ",
    "   /Q(#) - Lets you specify which quote you want to see.      ",
    "           (Valid quotes = 1 to                               ",
    "   /?    - Displays this list.                                ",
};
// clang-format on
constexpr int kValidQuotesLine = 8;

// `text` written over `row` from `at`, as a screen write would.
void Overwrite(std::string& row, size_t at, const std::string& text) {
  // Text past the row's end is cut, so the row keeps its width and the frame stays straight. `at`
  // must not exceed the row's length, or the unsigned subtraction wraps.
  size_t count = std::min(text.size(), row.size() - at);
  row.replace(at, count, text, 0, count);
}

}  // namespace

std::vector<std::string> HelpBoxRows(const ViewerState& s) {
  std::string empty = BoxRow(std::string(62, ' '));
  std::vector<std::string> rows;
  rows.push_back(std::string(" ") + kTopLeft + Rule(62) + kTopRight + " ");
  rows.push_back(empty);
  rows.push_back(BoxRow("         Brindlewick Software - Quote of the Day V            "));
  Overwrite(rows.back(), kVersionAt, s.VersionText);
  rows.push_back(BoxRow("         " + Rule(44) + "         "));
  for (int i = 0; const char* line : kOptionLines) {
    rows.push_back(BoxRow(line));
    // "%lu)" of a 32-bit long.
    if (i++ == kValidQuotesLine) {
      Overwrite(rows.back(), kQuoteCountAt, std::to_string(static_cast<uint32_t>(s.QuoteCount())) + ")");
    }
  }
  rows.push_back(empty);
  rows.push_back(std::string(" ") + kBottomLeft + Rule(62) + kBottomRight + " ");
  return rows;
}

void ShowHelp(Viewer& v, const std::string& message) {
  console::Console& con = v.console;
  v.SetTextColor(7, 0);
  con.Clear();
  // The box's top row: 2 without a message, 4 below a shown one, 3 when the message is too wide to
  // show.
  int boxRow = 2;
  if (!message.empty()) {
    boxRow = 3;
    if (message.size() <= static_cast<size_t>(console::kCols)) {
      v.SetTextColor(15, 4);
      // The width test above keeps this unsigned subtraction from wrapping. A message of 21
      // characters gets 29 blanks before it and 30 after, so the bar's colour spans the whole row.
      std::string field((console::kCols - message.size()) / 2, ' ');
      field += message;
      field.resize(console::kCols, ' ');
      con.PutText(2, 1, field);
      boxRow = 4;
    }
  }
  v.SetTextColor(15, 1);
  std::vector<std::string> rows = HelpBoxRows(v.state);
  for (const std::string& row : rows) con.PutText(boxRow++, kBoxCol, row);
  // The loop has left boxRow just below the box, so the cursor goes one blank row further down.
  con.GotoXY(boxRow + 1, 1);
  WaitOrKey(v);
  EndViewer(0);
}

}  // namespace viewer
