#pragma once
// The quote's layout: the framed header, the word-wrapped quote and the footer.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/door.h"

namespace door {

struct QuoteLine {
  bool BlankLineBefore = false;  // the author line has a blank line above it
  std::string Text;              // as printed, indent included
};

// The printed lines of a quote: a 73-character budget (74 for a line that
// begins with a grave accent), "|" as a forced break, "  - " an author line.
std::vector<QuoteLine> WrapQuote(std::string QuoteText);

void PrintHeader(framework::Door& door, int32_t QuoteIndex);
void PrintQuote(framework::Door& door, const std::string& QuoteText);
void PrintFooter(framework::Door& door);

}  // namespace door
