#include "viewer/write_behind.h"

#include <fcntl.h>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/signals.h"

namespace viewer {
namespace {

// The disk is asked to begin on what was written every few megabytes, so
// that the flush before the rename finds little left to do.
constexpr int64_t kSyncAheadBytes = 8 << 20;
constexpr int64_t kFeedReadBytes = 256 * 1024;

}  // namespace

WriteBehind::~WriteBehind() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  handed_.notify_one();
  thread_.join();
}

bool WriteBehind::Hand(std::string& bytes, int64_t offset, quotedb::IndexFeed* feed, size_t feedFrom) {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return !busy_; });
  if (failed_) {
    bytes.clear();
    return false;
  }
  buffer_.swap(bytes);
  bytes.clear();
  offset_ = offset;
  feed_ = feed;
  feedFrom_ = feedFrom;
  return Start(lock);
}

void WriteBehind::FeedFrom(int from, int64_t size, std::string_view after, quotedb::IndexFeed* feed) {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return !busy_; });
  readFd_ = from;
  readSize_ = size;
  after_ = after;
  feed_ = feed;
  Start(lock);
}

// What was just set up goes to the thread, begun on first use; where no
// thread can be had, it is done here and now.
bool WriteBehind::Start(std::unique_lock<std::mutex>& lock) {
  busy_ = true;
  if (!thread_.joinable() && !alone_) {
    // The termination signals stay with the main thread, whose blocking
    // reads they must interrupt; the thread starts with them blocked.
    dos::TerminationSignalsBlocked held;
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      alone_ = true;
    }
  }
  if (alone_) {
    DoHanded();
    busy_ = false;
    return !failed_;
  }
  lock.unlock();
  handed_.notify_one();
  return true;
}

bool WriteBehind::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  written_.wait(lock, [this] { return !busy_; });
  return !failed_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_.wait(lock, [this] { return busy_ || ending_; });
    if (!busy_) return;
    lock.unlock();
    DoHanded();
    lock.lock();
    busy_ = false;
    written_.notify_all();
  }
}

void WriteBehind::DoHanded() {
  if (readFd_ >= 0)
    FeedRead();
  else
    WriteHanded();
}

void WriteBehind::FeedRead() {
  buffer_.resize(kFeedReadBytes);
  for (int64_t at = 0; at < readSize_ && !feedFailed_;) {
    size_t n = dos::ReadUpTo(readFd_, buffer_.data(),
                             static_cast<size_t>(std::min<int64_t>(kFeedReadBytes, readSize_ - at)), at);
    if (n == 0) feedFailed_ = true;
    if (feed_) feed_->Feed({buffer_.data(), n});
    at += static_cast<int64_t>(n);
  }
  if (feed_) feed_->Feed(after_);
  buffer_.clear();
  readFd_ = -1;
}

void WriteBehind::WriteHanded() {
  if (feed_ && feedFrom_ < buffer_.size()) feed_->Feed(std::string_view(buffer_).substr(feedFrom_));
  int error = 0;
  if (!dos::WriteAllAt(fd_, buffer_, offset_, &error)) {
    failed_ = true;
    error_ = error;
    return;
  }
  // Only a hint: the flush before the rename is what makes the file safe.
  if (offset_ != syncEnd_) syncFrom_ = offset_;
  syncEnd_ = offset_ + static_cast<int64_t>(buffer_.size());
  if (syncEnd_ - syncFrom_ >= kSyncAheadBytes) {
    dos::StartWriteBack(fd_, syncFrom_, syncEnd_ - syncFrom_);
    syncFrom_ = syncEnd_;
  }
}

}  // namespace viewer
