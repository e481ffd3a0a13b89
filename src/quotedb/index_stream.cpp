/*
 * Finds line ends in a descriptor read one buffer at a time, and writes pointer entries in
 * batches. ScanLine deals with a line end inside the current buffer and turns to
 * ScanAcrossBuffers, and through it Refill, when there is none. The writer derives its file offset
 * from the number of entries already flushed.
 */
#include "quotedb/index_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/signals.h"

namespace quotedb {

void LineScanner::CheckLine(int64_t length) {
  if (lineStart_ >= base_) {
    tally_.Check(lines_, {buffer_.get() + (lineStart_ - base_), static_cast<size_t>(length)});
    return;
  }
  // Begun in an earlier buffer: read again, as far as an editor's line goes.
  std::string bytes(static_cast<size_t>(std::min<int64_t>(length, 64 * 1024)), '\0');
  bytes.resize(dos::ReadUpTo(fd_, bytes.data(), bytes.size(), lineStart_));
  tally_.Check(lines_, bytes);
}

bool LineScanner::Refill() {
  if (atEnd_) return false;
  // Saved before the read overwrites the buffer: a CR here may belong to an LF that opens the next
  // one.
  if (end_ > 0) lastOfPrevious_ = buffer_[end_ - 1];
  if (highInBuffer_ && !highCarried_) {
    // Bytes before the current line belong to finished lines and must not mark this one: with
    // base_ 65536 and lineStart_ 65600 the look starts at 64.
    size_t from = lineStart_ > base_ ? static_cast<size_t>(lineStart_ - base_) : 0;
    highCarried_ = from < end_ && AnyHighByte(buffer_.get() + from, end_ - from);
  }
  base_ += static_cast<int64_t>(end_);
  next_ = end_ = 0;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.get(), kStreamBufferBytes);
    // A termination request ends the scan as Esc would, also in a read
    // that waits (a QUOTE.DAT on a pipe).
    if (n < 0 && errno == EINTR && dos::PendingSignal() == 0) continue;
    if (n <= 0) {
      readFailed_ = n < 0;
      atEnd_ = true;
      return false;
    }
    end_ = static_cast<size_t>(n);
    highInBuffer_ = tally_.Wanted() && AnyHighByte(buffer_.get(), end_);
    return true;
  }
}

bool LineScanner::ScanAcrossBuffers() {
  next_ = end_;
  // A line of gigabytes must not outlast a termination request.
  while (dos::PendingSignal() == 0 && Refill()) {
    if (const void* lf = std::memchr(buffer_.get(), '\n', end_)) {
      next_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.get()) + 1;
      NoteLineEnd();
      return true;
    }
    next_ = end_;
  }
  return false;
}

bool IndexWriter::Flush() {
  if (!failed_ && used_ > 0) {
    failed_ = !dos::WriteAllAt(fd_, {reinterpret_cast<const char*>(buffer_.get()), used_},
                               static_cast<off_t>(written_) * quotedb::kEntryBytes);
  }
  // Counted even after a failed write, so Count still matches the entries put, and the emptied
  // buffer always has room for the next.
  written_ += static_cast<uint32_t>(used_ / quotedb::kEntryBytes);
  used_ = 0;
  return !failed_;
}

void IndexWriter::Back(uint32_t count) {
  // With 100 entries written and 20 buffered, Back(110) keeps 10 in the buffer, while Back(90)
  // empties it and the next flush starts at byte 360.
  if (count >= written_) {
    used_ = (count - written_) * quotedb::kEntryBytes;
  } else {
    used_ = 0;
    written_ = count;
  }
}

bool IndexWriter::Finish() {
  if (!Flush()) return false;
  int r;
  do {
    r = ::ftruncate(fd_, static_cast<off_t>(written_) * quotedb::kEntryBytes);
  } while (r != 0 && errno == EINTR);
  failed_ = r != 0;
  return !failed_;
}

}  // namespace quotedb
