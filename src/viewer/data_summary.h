#pragma once
// What QUOTE.DAT holds, for the last line of --rebuild and --import: the
// number of quotes and the longest and shortest in bytes, and the first line
// a UTF-8 editor left behind.
#include <cstdint>
#include <ostream>
#include <string>

#include "quotedb/data_tally.h"

namespace viewer {

// Reads the file open on `fd` from its start.
quotedb::DataSummary SummariseData(int fd, bool lookForUtf8);

// "N quotes, longest L bytes, shortest S bytes".
std::string SummaryLine(const quotedb::DataSummary& summary);

}  // namespace viewer
