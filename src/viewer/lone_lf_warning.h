#pragma once
// The sysop's warning for lines of QUOTE.DAT ended by LF alone: the door
// reads a quote up to its CR, so such a line runs on into the next one.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "dos/fd.h"

namespace viewer {

// The number, from 1, of the first line of `file` whose LF has no CR before
// it; nothing when there is none, or when the file cannot be read to its end.
std::optional<int64_t> FirstLoneLineFeed(const dos::Fd& file);

// One line on `err` naming the first lone LF of QUOTE.DAT at `dataPath`;
// nothing when the file has none or cannot be read.
void WarnOfLoneLineFeeds(const std::string& dataPath, std::ostream& err);

}  // namespace viewer
