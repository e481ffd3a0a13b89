#pragma once
// The sysop's warning for lines of QUOTE.DAT ended by LF alone: the door
// reads a quote up to its CR, so such a line runs on into the next one.
#include <cstdint>
#include <ostream>
#include <string>

namespace viewer {

// One line on `err` naming `line`, the first of QUOTE.DAT at `dataPath`
// whose LF has no CR before it; nothing when `line` is 0 (there is none).
void WarnOfLoneLineFeeds(const std::string& dataPath, int64_t line, std::ostream& err);

}  // namespace viewer
