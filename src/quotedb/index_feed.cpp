#include "quotedb/index_feed.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/descriptor.h"
#include "quotedb/index_stream.h"
#include "quotedb/quote_index.h"

namespace quotedb {

IndexFeed::IndexFeed(int pointerFd) : fd_(pointerFd) {
  buffer_.reserve(kStreamBufferBytes);
  tally_.SkipUtf8();
  Put(0);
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
    char before = lf > from ? lf[-1] : last_;
    tally_.Count(at - lineStart_ - (before == '\r' ? 1 : 0));
    lineStart_ = at + 1;
    if (lineStart_ > kLargestDataBytes) {
      tooLarge_ = true;
      return;
    }
    Put(lineStart_);
    p = lf + 1;
  }
  position_ += static_cast<int64_t>(bytes.size());
  last_ = end[-1];
}

IndexFeed::Mark IndexFeed::Here() const { return {position_, lineStart_, last_, entries_, tally_.Summary()}; }

void IndexFeed::Back(const Mark& mark) {
  position_ = mark.position;
  lineStart_ = mark.lineStart;
  last_ = mark.last;
  tally_.Restore(mark.summary);
  if (mark.entries >= flushedEntries_) {
    buffer_.resize((mark.entries - flushedEntries_) * kEntryBytes);
  } else {
    // Entries already written are written over and cut at the end.
    buffer_.clear();
    flushedEntries_ = mark.entries;
  }
  entries_ = mark.entries;
  tooLarge_ = false;
}

void IndexFeed::Put(int64_t offset) {
  if (buffer_.size() + kEntryBytes > kStreamBufferBytes) Flush();
  unsigned char entry[kEntryBytes];
  EncodeEntry(static_cast<int32_t>(offset), entry);
  buffer_.insert(buffer_.end(), entry, entry + kEntryBytes);
  ++entries_;
}

bool IndexFeed::Flush() {
  if (!failed_ && !buffer_.empty()) {
    failed_ = !dos::WriteAllAt(fd_, {reinterpret_cast<const char*>(buffer_.data()), buffer_.size()},
                               static_cast<off_t>(flushedEntries_) * kEntryBytes);
  }
  flushedEntries_ += static_cast<uint32_t>(buffer_.size() / kEntryBytes);
  buffer_.clear();
  return !failed_;
}

bool IndexFeed::Finish() {
  if (!Flush()) return false;
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(entries_) * kEntryBytes);
  } while (r != 0 && errno == EINTR);
  return !(failed_ = r != 0);
}

}  // namespace quotedb
