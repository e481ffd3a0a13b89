#pragma once
// The viewer's way from a quote number to its text through QUOTE.PTR, with
// the test that notices a stale index and rebuilds it.
#include <cstdint>
#include <optional>
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

// floor(length of QUOTE.PTR / 4). An index that cannot be opened is rebuilt
// and opened once more; a second failure ends the viewer with exit code 1.
int32_t CountPointerEntries(Viewer& v);

// Entry quoteNumber - 1 of QUOTE.PTR, or nothing when the index ends before
// it. A QUOTE.PTR that cannot be opened ends the viewer with exit code 1.
std::optional<int32_t> QuoteEntry(Viewer& v, int32_t quoteNumber);

// The line as read from its start: at most 1299 bytes up to and including the
// LF, cut at its last CR, or without its LF when it has no CR.
std::string CutQuoteLine(std::string raw);

// The line of the open QUOTE.DAT at `offset` (empty at or past the end).
std::string ReadQuoteLine(int dataFd, int32_t offset);

// QuoteNumber is drawn (again, after a stale entry made a rebuild) and its
// line put in LineBuffer: the first thing each turn of the viewer does.
void ChooseQuoteNumber(Viewer& v);
void ReadChosenQuote(Viewer& v);

}  // namespace viewer
