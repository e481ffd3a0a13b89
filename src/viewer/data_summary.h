#pragma once
// What QUOTE.DAT holds, for the last line of --rebuild and --import: the
// number of quotes and the longest and shortest in bytes, and the first line
// a UTF-8 editor left behind.
#include <cstdint>
#include <ostream>
#include <string>

namespace viewer {

struct DataSummary {
  int64_t quotes = 0;  // lines ended by LF, as the index counts them
  int64_t longest = 0;
  int64_t shortest = 0;  // without the line end
  long firstUtf8Line = 0;  // 0: none
  bool readFailed = false;
};

// Reads the file open on `fd` from its start.
DataSummary SummariseData(int fd, bool lookForUtf8);

// "N quotes, longest L bytes, shortest S bytes".
std::string SummaryLine(const DataSummary& summary);

}  // namespace viewer
