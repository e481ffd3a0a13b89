#pragma once
// Reading one entry of an open QUOTE.PTR: what was found, for each program
// to turn into its own error or screen.
#include <cstdint>

namespace quotedb {

struct PointerEntry {
  enum class Kind { kFound, kBeforeStart, kPastEnd, kReadFailed };
  Kind kind = Kind::kPastEnd;
  int32_t offset = 0;  // when kFound
  int error = 0;       // errno of the read, when kReadFailed
  bool Found() const { return kind == Kind::kFound; }
};

// Entry `index` (from 0) of the QUOTE.PTR open on `pointerFd`: kBeforeStart
// for a negative index (nothing is read), kPastEnd when the file ends before
// the entry's four bytes.
PointerEntry ReadPointerEntry(int pointerFd, int64_t index);

}  // namespace quotedb
