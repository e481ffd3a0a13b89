/*
 * Moves whole buffers through file descriptors: LineScanner reads forward and stops just past each
 * LF, while IndexWriter gathers encoded offsets and writes them out in blocks. After the last Put,
 * what is still buffered needs one more Flush.
 */
#include "viewer/index_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "quotedb/quote_index.h"

namespace viewer {

bool LineScanner::Refill() {
  if (atEnd_) return false;
  // Keeps base_ + next_ continuous while next_ restarts at 0.
  base_ += static_cast<int64_t>(end_);
  next_ = end_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      atEnd_ = true;
      return false;
    }
    end_ = static_cast<size_t>(n);
    return true;
  }
}

bool LineScanner::ScanLine() {
  for (;;) {
    if (next_ < end_) {
      const char* from = buffer_.data() + next_;
      if (const void* lf = std::memchr(from, '\n', end_ - next_)) {
        next_ += static_cast<size_t>(static_cast<const char*>(lf) - from) + 1;
        return true;
      }
      next_ = end_;
    }
    // False as well for a last line without an LF, whose bytes have been passed over by then.
    if (!Refill()) return false;
  }
}

void IndexWriter::Put(int32_t offset) {
  size_t at = buffer_.size();
  buffer_.resize(at + quotedb::kEntryBytes);
  quotedb::EncodeEntry(offset, buffer_.data() + at);
  if (buffer_.size() >= kStreamBufferBytes) Flush();
}

bool IndexWriter::Flush() {
  size_t done = 0;
  while (!failed_ && done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Emptied after a failure too; failed_ stays set, so later flushes also return false.
  buffer_.clear();
  return !failed_;
}

}  // namespace viewer
