#pragma once
// Positional writes done by a thread of their own, in the order they were
// handed over, so that the import fills its next buffer while the last one
// goes to the file. One buffer is in flight at most: memory stays flat.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "quotedb/index_feed.h"

namespace viewer {

class WriteBehind {
 public:
  explicit WriteBehind(int fd) : fd_(fd) {}
  ~WriteBehind();  // the write in flight is finished, the thread joined
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // `bytes` go to `offset`, their part from `feedFrom` on through `feed`
  // first (when there is one); `bytes` comes back empty, the memory of the
  // buffer written before, to be filled next. False once an earlier write
  // failed: nothing is written after a failure.
  bool Hand(std::string& bytes, int64_t offset, quotedb::IndexFeed* feed = nullptr, size_t feedFrom = 0);
  // The first `size` bytes of `from`, then `after`, through `feed`, read
  // here: the bytes that will stand in front of those handed over later.
  // Nothing is written.
  void FeedFrom(int from, int64_t size, std::string_view after, quotedb::IndexFeed* feed);
  // Until everything handed over is on the file (and through its feed);
  // false once a write failed.
  bool Wait();
  // A read for FeedFrom failed: the feed missed bytes (known after Wait).
  bool FeedFailed() const { return feedFailed_; }
  // The errno of the write that failed.
  int Error() const { return error_; }

 private:
  void Run();
  void DoHanded();
  void WriteHanded();
  void FeedRead();
  bool Start(std::unique_lock<std::mutex>& lock);

  int fd_;
  std::mutex mutex_;
  std::condition_variable handed_, written_;
  bool busy_ = false, ending_ = false, failed_ = false;
  bool alone_ = false;  // no thread could be started: the work is done in Hand
  int error_ = 0;
  // What is in flight; only the thread touches it while busy_.
  std::string buffer_;
  int64_t offset_ = 0;
  quotedb::IndexFeed* feed_ = nullptr;
  size_t feedFrom_ = 0;
  int readFd_ = -1;  // FeedFrom's file, while that is what is in flight
  int64_t readSize_ = 0;
  std::string_view after_;
  bool feedFailed_ = false;
  // The bytes written since the disk was last asked to take them.
  int64_t syncFrom_ = 0, syncEnd_ = 0;
  std::thread thread_;
};

}  // namespace viewer
