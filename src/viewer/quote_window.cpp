/*
 * Lays a quote line out in a framed box, draws it and moves the viewer on to its next turn.
 * WrapQuote only computes rows, columns and texts; ShowQuoteWindow draws the empty box first and
 * the pieces over it, dropping what falls below the screen. AdvanceLoopState must come last, since
 * the title shows QuoteNumber before it is stepped.
 */
#include "viewer/quote_window.h"

#include <algorithm>
#include <cstdint>

#include "viewer/box_text.h"

namespace viewer {
namespace {

constexpr int kFirstTextRow = 4;
constexpr int kTextCol = 6;
constexpr size_t kTextWidth = 72;
constexpr int kAuthorTextCol = 10;
// Both widths end at column 77: 6 + 72 - 1 and 10 + 68 - 1.
constexpr size_t kAuthorTextWidth = 68;
constexpr int kGraveCol = 5;

enum class Separator { kNone, kSpace, kBar };

bool IsAuthorPiece(const std::string& piece) { return piece.starts_with("  - "); }

}  // namespace

std::string QuoteTitleRow() {
  return std::string(" ") + kTopLeft + Rule(2) + " Your Quote of the Day " + kHorizontal + " # " + Rule(32) +
         " Version " + Rule(6) + kTopRight + " ";
}

std::string EmptyBoxRow() { return BoxRow(std::string(76, ' ')); }

std::string BottomRow() {
  return std::string(" ") + kBottomLeft + Rule(49) + " By Brindlewick Software " + Rule(2) + kBottomRight +
         " ";
}

QuoteLayout WrapQuote(std::string line) {
  if (auto cr = line.rfind('\r'); cr != std::string::npos) line.resize(cr);
  QuoteLayout layout;
  int screenRow = kFirstTextRow;
  int textCol = kTextCol;
  size_t textWidth = kTextWidth;
  for (bool moreText = true; moreText;) {
    std::string piece;
    Separator separator = Separator::kNone;
    // A line of exactly textWidth characters is split at its last space too; with no space in
    // reach the piece is cut at the full width.
    if (line.size() < textWidth) {
      piece = line;
    } else {
      piece = line.substr(0, textWidth);
      if (auto space = piece.rfind(' '); space != std::string::npos) {
        piece.resize(space);
        separator = Separator::kSpace;
      }
    }
    // A bar wins over the space found above. "Text.|  - Name" gives "Text." on row 4, then "-
    // Name" on row 6, and lastRow is 7.
    if (auto bar = piece.find('|'); bar != std::string::npos) {
      piece.resize(bar);
      separator = Separator::kBar;
    }
    if (line.size() > piece.size()) {
      // The space or bar at the break is dropped with the piece. An empty piece here always has
      // such a separator, so every turn shortens the line and the loop ends.
      line.erase(0, piece.size() + (separator == Separator::kNone ? 0 : 1));
    } else {
      moreText = false;
      line.clear();
    }

    if (IsAuthorPiece(piece)) {
      ++screenRow;
      // Dropping two blanks and moving two columns right keeps the hyphen in its place: at column
      // 8 for text from column 6, with the name at column 10, where its continuation lines start.
      layout.pieces.push_back({screenRow, textCol + 2, piece.substr(2)});
      ++screenRow;
      textCol = kAuthorTextCol;
      textWidth = kAuthorTextWidth;
    } else if (piece.starts_with('`')) {
      textCol = kTextCol;
      textWidth = kTextWidth;
      // The accent stays in the piece, so the text after it still starts at column 6.
      layout.pieces.push_back({screenRow, kGraveCol, piece});
      ++screenRow;
    } else {
      size_t text = piece.find_first_not_of(' ');
      piece.erase(0, text == std::string::npos ? piece.size() : text);
      layout.pieces.push_back({screenRow, textCol, piece});
      ++screenRow;
    }
  }
  // One past the last piece's row, which leaves an empty box row above the bottom border.
  layout.lastRow = screenRow;
  return layout;
}

void ShowQuoteWindow(Viewer& v) {
  ViewerState& s = v.state;
  console::Console& con = v.console;
  v.SetTextColor(7, 0);
  con.Clear();
  v.SetTextColor(s.ForeColor, s.BackColor);
  con.PutText(2, 1, QuoteTitleRow());
  // "%lu" of a 32-bit long.
  con.PutText(2, 31, std::to_string(static_cast<uint32_t>(s.QuoteNumber)) + " ");
  con.PutText(2, 73, s.VersionText + " ");

  QuoteLayout layout = WrapQuote(std::move(s.LineBuffer));
  // A moved-from string has unspecified contents, so it is emptied explicitly.
  s.LineBuffer.clear();
  // A quote too long for the screen is cut off at its last row.
  int lastRow = std::min(layout.lastRow, console::kRows);
  for (int row = 3; row <= lastRow; ++row) con.PutText(row, 1, EmptyBoxRow());
  for (const QuotePiece& piece : layout.pieces) {
    if (piece.row <= console::kRows) con.PutText(piece.row, piece.col, piece.text);
  }
  if (layout.lastRow + 1 <= console::kRows) con.PutText(layout.lastRow + 1, 1, BottomRow());
  con.GotoXY(std::min(layout.lastRow + 3, console::kRows), 1);

  AdvanceLoopState(s);
}

namespace {

// Counts wrap like the 32-bit longs they are: /N0 runs down without end.
int32_t Step(int32_t value, int32_t by) {
  // Signed overflow is undefined in C++, so the sum is taken unsigned: -2147483648 and -1 give
  // 2147483647.
  return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

}  // namespace

void AdvanceLoopState(ViewerState& s) {
  s.LoopsLeft = Step(s.LoopsLeft, -1);
  if (s.LoopsLeft == 0) s.Repeat = false;
  if (s.Endless) s.Repeat = true;
  if (s.ShowAll) {
    s.QuoteNumber = Step(s.QuoteNumber, 1);
    // Tested after Endless, so reaching EntryCount clears Repeat even in an endless run.
    if (s.QuoteNumber == s.EntryCount) s.Repeat = false;
  }
}

}  // namespace viewer
