#pragma once
// The framed 80-column window that shows one quote.
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace viewer {

struct QuotePiece {
  int row;
  int col;
  std::string text;
  bool operator==(const QuotePiece&) const = default;
};

struct QuoteLayout {
  std::vector<QuotePiece> pieces;
  // Rows 3 to lastRow are empty box rows under the pieces; the bottom row
  // follows on lastRow + 1.
  int lastRow = 0;
};

// The wrap of a quote line into the box: width 72 from column 6, "|" breaks
// the line, an author part ("  - ") gets its own row and indents what
// follows to column 10, width 68; a leading grave accent is shown at column 5
// and resets the indent.
QuoteLayout WrapQuote(std::string line);

std::string QuoteTitleRow();  // the "#" at column 30
std::string EmptyBoxRow();
std::string BottomRow();

// Shows LineBuffer (consuming it) with QuoteNumber and VersionText, then
// advances the loop state.
void ShowQuoteWindow(Viewer& v);

// LoopsLeft, Repeat and QuoteNumber after a window.
void AdvanceLoopState(ViewerState& s);

}  // namespace viewer
