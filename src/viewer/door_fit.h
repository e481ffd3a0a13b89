#pragma once
// Whether the door can show a quote on one screen: its word wrap (73
// columns, "|" breaks, a blank row above the author line) counted, not
// printed.
#include <optional>
#include <string_view>

namespace viewer {

// The local screen's 23 rows less the blank row and the header above the
// quote and the footer below it: the footer's line end scrolls the blank row
// away, one quote row more would take the header with it.
constexpr int kDoorQuoteRows = 20;
// The viewer's line buffer: longer lines are cut in its window.
constexpr size_t kViewerLineBytes = 1299;

// The rows the door prints for `quote`, blank rows included.
int DoorRows(std::string_view quote);

struct FitLimits {
  bool fit = true;
  int maxRows = kDoorQuoteRows;
  std::optional<long> maxLength = std::nullopt;  // characters
};

bool FitsTheDoor(std::string_view quote, const FitLimits& limits);

}  // namespace viewer
