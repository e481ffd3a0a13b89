#pragma once
// Where the imported quotes go: the new QUOTE.DAT, written at known offsets
// so that the old quotes can be put in front once the new ones fit.
#include <cstdint>
#include <string>
#include <string_view>

#include "quotedb/index_feed.h"

namespace viewer {

// The first `size` bytes of `from` to the start of `to`.
bool CopyStart(int from, int to, int64_t size);

// The new quotes, buffered, from `start` on; nothing past what the index
// can point into is written.
class DataWriter {
 public:
  DataWriter(int fd, int64_t start) : fd_(fd), flushed_(start), fed_(start) {}

  // False once the bytes would not fit (tooLarge) or a write failed.
  bool Add(std::string_view bytes);
  bool Flush();
  // Where the next byte goes.
  int64_t Position() const { return flushed_ + static_cast<int64_t>(buffer_.size()); }
  // Up to `size` of the bytes written from `offset` on (buffered or not).
  std::string_view ReadBack(int64_t offset, size_t size, std::string& scratch) const;
  // Where a file's quotes begin, to Rewind to if they are taken back.
  int64_t Mark();
  // Drops what was added after `end`.
  void Rewind(int64_t end);

  // Every byte added goes through `feed` too (a buffer at a time), so that
  // the new index needs no second read of the file; the feed follows Rewind
  // to the last Mark.
  void Tap(quotedb::IndexFeed* feed) { feed_ = feed; }
  // The feed saw every byte at its place: false after a Rewind to anything
  // but the last Mark.
  bool FeedKept() const { return feedKept_; }

  bool tooLarge = false;
  bool failed = false;

 private:
  int fd_;
  int64_t flushed_;
  std::string buffer_;
  void FeedBuffered();

  quotedb::IndexFeed* feed_ = nullptr;
  int64_t fed_;  // the bytes before this have gone through feed_
  quotedb::IndexFeed::Mark mark_{};
  int64_t markedAt_ = -1;
  bool feedKept_ = true;
};

}  // namespace viewer
