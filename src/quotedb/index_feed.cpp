/*
 * Turns bytes that arrive in chunks of any size into pointer entries and line lengths. A line may
 * span several calls, so the file offset, the line's start and the last byte are carried from one
 * to the next. Here and Back save and restore that state together with the tally and the entry
 * count.
 */
#include "quotedb/index_feed.h"

#include <cstring>

namespace quotedb {

IndexFeed::IndexFeed(int pointerFd) : writer_(pointerFd) {
  tally_.SkipUtf8();
  writer_.Put(0);
}

void IndexFeed::Feed(std::string_view bytes) {
  if (tooLarge_ || bytes.empty()) return;
  const char* from = bytes.data();
  const char* end = from + bytes.size();
  // As the scan counts them: a line ends at LF, and a CR before it is no
  // part of its length.
  for (const char* p = from; p < end;) {
    const void* found = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!found) break;
    const char* lf = static_cast<const char*>(found);
    int64_t at = position_ + (lf - from);
    // An LF that opens a chunk has its CR in the chunk before: "ab\r" followed by "\n" gives
    // length 3 - 0 - 1 = 2.
    char before = lf > from ? lf[-1] : last_;
    tally_.Count(at - lineStart_ - (before == '\r' ? 1 : 0));
    lineStart_ = at + 1;
    if (lineStart_ > kLargestDataBytes) {
      tooLarge_ = true;
      return;
    }
    writer_.Put(static_cast<int32_t>(lineStart_));
    p = lf + 1;
  }
  position_ += static_cast<int64_t>(bytes.size());
  last_ = end[-1];
}

IndexFeed::Mark IndexFeed::Here() const {
  return {position_, lineStart_, last_, writer_.Count(), tally_.Summary()};
}

void IndexFeed::Back(const Mark& mark) {
  position_ = mark.position;
  lineStart_ = mark.lineStart;
  last_ = mark.last;
  tally_.Restore(mark.summary);
  writer_.Back(mark.entries);
  tooLarge_ = false;
}

}  // namespace quotedb
