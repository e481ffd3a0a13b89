/*
 * Counts a quote's rows by replaying the word wrap: DoorRows takes one row's text off the front on
 * each turn, and FitsTheDoor holds the total against the limits.
 */
#include "viewer/door_fit.h"

#include <algorithm>

namespace viewer {
namespace {

constexpr size_t kLineBudget = 73;
constexpr size_t kKeepAfterBreak = 2048;

std::string_view RightTrimmed(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string_view() : s.substr(0, e + 1);
}

}  // namespace

int DoorRows(std::string_view text) {
  int rows = 0;
  for (;;) {
    size_t piece;
    bool separator = false;
    if (text.size() <= kLineBudget) {
      piece = text.size();
    } else {
      size_t budget = text[0] == '`' ? kLineBudget + 1 : kLineBudget;
      size_t space = text.substr(0, budget).rfind(' ');
      separator = space != std::string_view::npos;
      piece = separator ? space : budget;
    }
    // A bar inside the piece ends the row sooner and is skipped as a space is: "a|b" makes two
    // rows, and so does "a|", the second one empty.
    size_t bar = text.substr(0, piece).find('|');
    if (bar != std::string_view::npos) {
      piece = bar;
      separator = true;
    }
    bool author = text.substr(0, piece).starts_with("  - ");
    rows += author ? 2 : 1;
    if (piece >= text.size()) return rows;
    // With no separator nothing is skipped: 80 characters without a space or bar split into 73 and
    // 7.
    size_t next = std::min(piece + (separator ? 1 : 0), text.size());
    text = RightTrimmed(text.substr(next, kKeepAfterBreak));
  }
}

bool FitsTheDoor(std::string_view quote, const FitLimits& limits) {
  if (!limits.fit) return true;
  if (limits.maxLength && static_cast<long>(quote.size()) > *limits.maxLength) return false;
  return DoorRows(quote) <= limits.maxRows;
}

}  // namespace viewer
