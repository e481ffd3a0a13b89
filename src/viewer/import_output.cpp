/*
 * Puts the new QUOTE.DAT together from two sides: FrontCopy moves the old quotes to the start on a
 * thread, while DataWriter gathers the new ones behind them and hands full buffers to a writing
 * thread with their offsets. In DataWriter, what lies before `flushed_` has been handed over, the
 * rest is in `buffer_`, and `fed_` tells how far the index feed has come. Finish and Flush wait
 * for their threads and must be called to learn of a failure.
 */
#include "viewer/import_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/signals.h"
#include "quotedb/index_stream.h"

namespace viewer {
namespace {

constexpr size_t kWriteBufferBytes = 256 * 1024;
constexpr int64_t kCopyPieceBytes = 8 << 20;

}  // namespace

bool CopyStart(int from, int to, int64_t size, const std::atomic<bool>* stop) {
  auto stopped = [stop] { return dos::PendingSignal() != 0 || (stop && stop->load()); };
  loff_t in = 0, out = 0;
  while (in < size) {
    // In pieces, so that a termination request is seen between them.
    if (stopped()) return false;
    size_t piece = static_cast<size_t>(std::min<int64_t>(size - in, kCopyPieceBytes));
    ssize_t n = ::copy_file_range(from, &in, to, &out, piece, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      // The disk begins on each piece now; the flush before the rename
      // then finds little left.
      dos::StartWriteBack(to, out - n, n);
      continue;
    }
    // The source ended before `size` bytes, so the copy cannot be completed.
    if (n == 0) return false;
    // Across file systems or kernels without it: read and write.
    char buffer[64 * 1024];
    // Goes on from `in` and `out` as the calls above left them. A stop leaves `in` short of
    // `size`, and the outer loop then returns false.
    while (in < size && !stopped()) {
      size_t got =
          dos::ReadUpTo(from, buffer, static_cast<size_t>(std::min<int64_t>(sizeof buffer, size - in)), in);
      if (got == 0 || !dos::WriteAllAt(to, {buffer, got}, out)) return false;
      in += static_cast<loff_t>(got);
      out += static_cast<loff_t>(got);
    }
  }
  return true;
}

FrontCopy::FrontCopy(int from, int to, int64_t size, bool lineEnd) {
  auto copy = [=, this] {
    copied_ = CopyStart(from, to, size, &stop_);
    if (copied_ && lineEnd) copied_ = dos::WriteAllAt(to, {"\r\n", 2}, size);
    // errno belongs to the thread, so it is kept here for Finish to set in the caller's.
    error_ = errno;
  };
  // The termination signals stay with the main thread, whose blocking reads
  // they must interrupt.
  dos::TerminationSignalsBlocked held;
  try {
    thread_ = std::thread(copy);
  } catch (const std::system_error&) {
    // No thread to be had: the copy is made when it is waited for.
    late_ = copy;
  }
}

FrontCopy::~FrontCopy() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool FrontCopy::Finish() {
  if (thread_.joinable()) thread_.join();
  // Emptied as it is run, so that a second Finish does not copy again.
  if (late_) std::exchange(late_, nullptr)();
  if (!copied_) errno = error_;
  return copied_;
}

bool DataWriter::Add(std::string_view bytes) {
  if (flushed_ + static_cast<int64_t>(buffer_.size() + bytes.size()) > quotedb::kLargestDataBytes) {
    tooLarge = true;
    return false;
  }
  buffer_ += bytes;
  return buffer_.size() < kWriteBufferBytes || Hand();
}

// The buffer to the writing thread, which feeds what was not fed yet.
bool DataWriter::Hand() {
  // After a Mark part of the buffer has been fed already: with `flushed_` 1000 and `fed_` 1300,
  // feeding starts at byte 300 of the buffer.
  size_t feedFrom = static_cast<size_t>(fed_ - flushed_);
  fed_ = Position();
  int64_t at = flushed_;
  flushed_ += static_cast<int64_t>(buffer_.size());
  // After a failure the bytes are dropped, but `flushed_` has moved on, so positions stay
  // consistent.
  if (failed) {
    buffer_.clear();
  } else if (!behind_.Hand(buffer_, at, feed_, feedFrom)) {
    failed = true;
  }
  return !failed;
}

void DataWriter::Settle() const { behind_.Wait(); }

void DataWriter::FeedFront(int from, int64_t size, bool lineEnd) {
  if (feed_ && (size > 0 || lineEnd)) behind_.FeedFrom(from, size, lineEnd ? "\r\n" : "", feed_);
}

void DataWriter::FeedBuffered() {
  if (feed_ && fed_ < Position())
    feed_->Feed(std::string_view(buffer_).substr(static_cast<size_t>(fed_ - flushed_)));
  fed_ = Position();
}

int64_t DataWriter::Mark() {
  // The feed is in use by the writing thread until this wait ends. Feeding the buffered rest then
  // brings it level with Position(), where the mark is taken.
  if (!behind_.Wait()) failed = true;
  FeedBuffered();
  if (feed_) mark_ = feed_->Here();
  markedAt_ = Position();
  return markedAt_;
}

std::string_view DataWriter::ReadBack(int64_t offset, size_t size, std::string& scratch) const {
  if (offset >= flushed_) {
    size_t at = static_cast<size_t>(offset - flushed_);
    if (at >= buffer_.size()) return {};
    return std::string_view(buffer_).substr(at, size);
  }
  Settle();
  scratch.resize(size);
  size_t got = 0;
  while (got < size && offset + static_cast<int64_t>(got) < Position()) {
    int64_t from = offset + static_cast<int64_t>(got);
    // A range may span file and buffer: with `flushed_` 1000, 200 bytes from 900 are 100 read from
    // the file and 100 taken from here.
    if (from >= flushed_) {
      std::string_view rest =
          std::string_view(buffer_).substr(static_cast<size_t>(from - flushed_), size - got);
      scratch.replace(got, rest.size(), rest);
      got += rest.size();
      break;
    }
    size_t n = dos::ReadUpTo(
        fd_, scratch.data() + got,
        static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(size - got), flushed_ - from)), from);
    if (n == 0) break;
    got += n;
  }
  scratch.resize(got);
  return scratch;
}

void DataWriter::Rewind(int64_t end) {
  if (!behind_.Wait()) failed = true;
  // The feed can go back only to the state saved by the last Mark. Any other target leaves it out
  // of step, which FeedKept reports.
  if (feed_ && end == markedAt_ && mark_.position == end)
    feed_->Back(mark_);
  else if (feed_)
    feedKept_ = false;
  fed_ = std::min(fed_, end);
  if (end >= flushed_) {
    buffer_.resize(static_cast<size_t>(end - flushed_));
  } else {
    buffer_.clear();
    // The next buffer is written from `end`, over the dropped bytes; the file is not shortened
    // here.
    flushed_ = end;
  }
}

bool DataWriter::Flush() {
  if (!buffer_.empty()) Hand();
  if (!behind_.Wait()) failed = true;
  if (failed) errno = behind_.Error();
  return !failed;
}

}  // namespace viewer
