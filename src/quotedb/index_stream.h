#pragma once
// Buffered reading of QUOTE.DAT line by line and buffered writing of
// QUOTE.PTR entries, so a rebuild of any size runs in a fixed, small memory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "quotedb/data_tally.h"
#include "quotedb/quote_index.h"

namespace quotedb {

constexpr size_t kStreamBufferBytes = 64 * 1024;

class LineScanner {
 public:
  explicit LineScanner(int fd) : fd_(fd), buffer_(new char[kStreamBufferBytes]) {}
  // Lines are not looked at for UTF-8: Summary().firstUtf8Line stays 0.
  void SkipUtf8() { tally_.SkipUtf8(); }

  // Reads up to and including the next LF; false when the end of the file
  // (or a read error) came first.
  bool ScanLine() {
    if (next_ < end_) {
      const char* from = buffer_.get() + next_;
      if (const void* lf = std::memchr(from, '\n', end_ - next_)) {
        next_ += static_cast<size_t>(static_cast<const char*>(lf) - from) + 1;
        NoteLineEnd();
        return true;
      }
    }
    return ScanAcrossBuffers();
  }
  // The number, from 1, of the first line scanned whose LF has no CR before
  // it (the door would run that quote on into the next line); 0: none yet.
  int64_t FirstLoneLineFeed() const { return firstLoneLf_; }
  // The quotes' count, longest and shortest, and the first UTF-8 line.
  const DataSummary& Summary() const { return tally_.Summary(); }
  // Bytes consumed so far: after a true ScanLine, the offset just past the LF.
  int64_t Position() const { return base_ + static_cast<int64_t>(next_); }
  // A read failed: the scan ended before the end of the file.
  bool ReadFailed() const { return readFailed_; }

 private:
  bool ScanAcrossBuffers();
  bool Refill();
  // After a line end found: next_ is just past its LF.
  void NoteLineEnd() {
    ++lines_;
    char before = next_ >= 2 ? buffer_[next_ - 2] : lastOfPrevious_;
    if (before != '\r' && firstLoneLf_ == 0) firstLoneLf_ = lines_;
    int64_t length = Position() - 1 - (before == '\r' ? 1 : 0) - lineStart_;
    // Only a line with a byte past ASCII can be UTF-8.
    if (tally_.Wanted() && (highInBuffer_ || highCarried_)) CheckLine(length);
    tally_.Count(length);
    lineStart_ = Position();
    highCarried_ = false;
  }
  void CheckLine(int64_t length);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t next_ = 0;
  size_t end_ = 0;
  int64_t base_ = 0;  // file offset of buffer_[0]
  bool atEnd_ = false;
  bool readFailed_ = false;
  char lastOfPrevious_ = '\0';  // the byte before buffer_[0]
  int64_t lines_ = 0;
  int64_t firstLoneLf_ = 0;
  int64_t lineStart_ = 0;  // file offset of the line being scanned
  bool highInBuffer_ = false;
  // A byte past ASCII in the part of the line read before buffer_[0]: an
  // ASCII line across two reads is not read again to be looked at.
  bool highCarried_ = false;
  DataTally tally_;
};

// QUOTE.PTR's entries, buffered, each written at its place from the start
// of the file.
class IndexWriter {
 public:
  explicit IndexWriter(int fd) : fd_(fd), buffer_(new unsigned char[kStreamBufferBytes]) {}

  void Put(int32_t offset) {
    if (used_ + quotedb::kEntryBytes > kStreamBufferBytes) Flush();
    quotedb::EncodeEntry(offset, buffer_.get() + used_);
    used_ += quotedb::kEntryBytes;
  }
  // The entries put so far.
  uint32_t Count() const { return written_ + static_cast<uint32_t>(used_ / quotedb::kEntryBytes); }
  // Keeps the first `count` entries; the next ones put are written over
  // those already written after them (Finish cuts the rest).
  void Back(uint32_t count);
  // Writes out what is buffered; false once any write has failed.
  bool Flush();
  // Flush, and the file cut after the last entry.
  bool Finish();

 private:
  int fd_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t used_ = 0;
  uint32_t written_ = 0;  // entries already in the file
  bool failed_ = false;
};

// The largest QUOTE.DAT whose offsets, end marker included, the signed
// 32-bit entries hold.
constexpr int64_t kLargestDataBytes = std::numeric_limits<int32_t>::max();

struct ScanOutcome {
  uint32_t scanCount = 0;  // the entries written
  bool tooLarge = false;   // an offset past kLargestDataBytes; the scan stopped
  bool writeFailed = false;
};

// Writes entry 0, then the offset just past every LF that `scanner` meets.
// `stopAtTenth` is asked after every tenth scan; true ends the scan there.
template <class StopFn>
ScanOutcome ScanIntoIndex(LineScanner& scanner, IndexWriter& writer, StopFn stopAtTenth) {
  ScanOutcome outcome;
  writer.Put(0);
  for (;;) {
    bool lineEnded = scanner.ScanLine();
    ++outcome.scanCount;
    if (outcome.scanCount % 10 == 0 && stopAtTenth(outcome.scanCount)) lineEnded = false;
    if (!lineEnded) break;
    if (scanner.Position() > kLargestDataBytes) {
      outcome.tooLarge = true;
      break;
    }
    writer.Put(static_cast<int32_t>(scanner.Position()));
  }
  outcome.writeFailed = !writer.Flush();
  return outcome;
}

}  // namespace quotedb
