#pragma once
// What the index scan learns of QUOTE.DAT line by line, at almost no cost:
// the quotes' count, the longest and the shortest, and the first line a
// UTF-8 editor left behind.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/data_summary.h"

namespace viewer {

class DataTally {
 public:
  // Line `number` (from 1), `length` bytes without its line end; `bytes` is
  // the line, or empty when it is not at hand (`Wanted` said no, or it
  // crossed the scan's buffers: then `Fetch` reads it).
  void Line(int64_t number, int64_t length, std::string_view bytes);
  // The line's bytes are worth a look.
  bool Wanted() const { return summary_.firstUtf8Line == 0; }
  const DataSummary& Summary() const { return summary_; }

 private:
  DataSummary summary_;
};

// A byte of 0x80 or above among `n` bytes.
bool AnyHighByte(const char* p, size_t n);

}  // namespace viewer
