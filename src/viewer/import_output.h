#pragma once
// Where the imported quotes go: the new QUOTE.DAT, written at known offsets
// so that the old quotes can be put in front meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "quotedb/index_feed.h"
#include "viewer/write_behind.h"

namespace viewer {

// The first `size` bytes of `from` to the start of `to`; false when a
// termination request or `stop` ended it first.
bool CopyStart(int from, int to, int64_t size, const std::atomic<bool>* stop = nullptr);

// CopyStart on a thread of its own, from the start of the import on: the
// new quotes go behind the old ones' place meanwhile. With `lineEnd`, CR LF
// follows the old quotes. A copy not finished is stopped and waited for.
class FrontCopy {
 public:
  FrontCopy(int from, int to, int64_t size, bool lineEnd);
  ~FrontCopy();
  FrontCopy(const FrontCopy&) = delete;
  FrontCopy& operator=(const FrontCopy&) = delete;
  // Waits for the copy; false, with the failure's errno in errno, when it failed.
  bool Finish();

 private:
  std::atomic<bool> stop_{false};
  bool copied_ = false;
  int error_ = 0;
  std::thread thread_;
  std::function<void()> late_;  // the copy, when no thread could be started
};

// The new quotes, buffered, from `start` on; nothing past what the index
// can point into is written.
class DataWriter {
 public:
  DataWriter(int fd, int64_t start) : fd_(fd), flushed_(start), fed_(start), behind_(fd) {}

  // False once the bytes would not fit (tooLarge) or a write failed (which
  // a full buffer learns when the next one is handed over).
  bool Add(std::string_view bytes);
  // Everything added on the file; false, with the failure's errno in errno,
  // once a write failed.
  bool Flush();
  // The errno of the write that failed.
  int Error() const { return behind_.Error(); }
  // Where the next byte goes.
  int64_t Position() const { return flushed_ + static_cast<int64_t>(buffer_.size()); }
  // Up to `size` of the bytes written from `offset` on (buffered or not).
  std::string_view ReadBack(int64_t offset, size_t size, std::string& scratch) const;
  // Where a file's quotes begin, to Rewind to if they are taken back.
  int64_t Mark();
  // Drops what was added after `end`.
  void Rewind(int64_t end);

  // Every byte added goes through `feed` too (a buffer at a time, on the
  // writing thread), so that the new index needs no second read of the
  // file; the feed follows Rewind to the last Mark. The feed is the
  // caller's again after Flush.
  void Tap(quotedb::IndexFeed* feed) { feed_ = feed; }
  // The first `size` bytes of `from` (then CR LF, with `lineEnd`) through
  // the feed, as the bytes in front of the first added; read on the writing
  // thread.
  void FeedFront(int from, int64_t size, bool lineEnd);
  // The feed saw every byte at its place: false after a Rewind to anything
  // but the last Mark.
  bool FeedKept() const { return feedKept_ && !behind_.FeedFailed(); }

  bool tooLarge = false;
  bool failed = false;

 private:
  int fd_;
  int64_t flushed_;
  std::string buffer_;
  void FeedBuffered();
  bool Hand();
  // The bytes handed over are on the file, and the feed is the caller's again.
  void Settle() const;

  quotedb::IndexFeed* feed_ = nullptr;
  int64_t fed_;  // the bytes before this have gone through feed_
  quotedb::IndexFeed::Mark mark_{};
  int64_t markedAt_ = -1;
  bool feedKept_ = true;
  // Last, so that it is joined before the rest goes; reading back waits
  // for it.
  mutable WriteBehind behind_;
};

}  // namespace viewer
