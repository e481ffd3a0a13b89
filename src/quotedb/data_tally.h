#pragma once
// What the index scan learns of QUOTE.DAT line by line, at almost no cost:
// the quotes' count, the longest and the shortest, and the first line a
// UTF-8 editor left behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quotedb {

struct DataSummary {
  int64_t quotes = 0;  // lines ended by LF, as the index counts them
  int64_t longest = 0;
  int64_t shortest = 0;    // without the line end
  long firstUtf8Line = 0;  // 0: none
  bool readFailed = false;
};

class DataTally {
 public:
  // The next line, `length` bytes without its line end.
  void Count(int64_t length) {
    DataSummary& s = summary_;
    s.longest = s.quotes == 0 || length > s.longest ? length : s.longest;
    s.shortest = s.quotes == 0 || length < s.shortest ? length : s.shortest;
    ++s.quotes;
  }
  // Line `number` (from 1), looked at for UTF-8 while `Wanted`.
  void Check(int64_t number, std::string_view bytes);
  bool Wanted() const { return lookForUtf8_ && summary_.firstUtf8Line == 0; }
  // No line is looked at for UTF-8 (a writer that converted every line).
  void SkipUtf8() { lookForUtf8_ = false; }
  const DataSummary& Summary() const { return summary_; }
  // Back to a summary taken earlier (lines taken back).
  void Restore(const DataSummary& summary) { summary_ = summary; }

 private:
  DataSummary summary_;
  bool lookForUtf8_ = true;
};

// A byte of 0x80 or above among `n` bytes.
bool AnyHighByte(const char* p, size_t n);

}  // namespace quotedb
