/*
 * Measures a data file in one pass. SummariseData reads it in blocks and cuts each block at its
 * LFs; Summariser adds the pieces up into lines and keeps their count, longest and shortest. Until
 * a line that looks like UTF-8 turns up, it also gathers the text of lines split between blocks,
 * up to a limit, for Check.
 */
#include "viewer/data_summary.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "dos/fd.h"
#include "quotedb/utf8_line.h"
#include "viewer/quote_file.h"

namespace viewer {
namespace {

constexpr size_t kBufferBytes = 256 * 1024;
// Longer lines are not looked at for UTF-8: no editor's line is that long.
constexpr size_t kLongestChecked = 64 * 1024;

bool AnyHigh(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
  return false;
}

class Summariser {
 public:
  explicit Summariser(bool lookForUtf8) : look_(lookForUtf8) {}

  // A piece of the current line; `ended` when its LF follows.
  void Piece(const char* p, size_t n, bool ended) {
    length_ += static_cast<int64_t>(n);
    if (look_) {
      // A line that lies whole within the buffer is checked in place; only one cut by the buffer's
      // end is copied.
      if (!ended || !partial_.empty()) {
        if (partial_.size() + n <= kLongestChecked) partial_.append(p, n);
      } else {
        Check(p, n);
      }
    }
    if (n > 0) lastByte_ = p[n - 1];
    if (!ended) return;
    if (look_ && !partial_.empty()) Check(partial_.data(), partial_.size());
    partial_.clear();
    // lastByte_ outlives a piece, so a CR that ends one buffer is still left out when the LF opens
    // the next: "ab" and CR, then the LF, gives 3 - 1 = 2.
    int64_t length = length_ - (lastByte_ == '\r' && length_ > 0 ? 1 : 0);
    summary.longest = summary.quotes == 0 ? length : std::max(summary.longest, length);
    summary.shortest = summary.quotes == 0 ? length : std::min(summary.shortest, length);
    ++summary.quotes;
    length_ = 0;
    lastByte_ = 0;
  }

  quotedb::DataSummary summary;

 private:
  void Check(const char* p, size_t n) {
    long number = static_cast<long>(summary.quotes) + 1;
    if (AnyHigh(p, n) && quotedb::LooksLikeUtf8(std::string_view(p, n))) {
      summary.firstUtf8Line = number;
      look_ = false;
    }
  }

  bool look_;
  int64_t length_ = 0;
  char lastByte_ = 0;
  std::string partial_;
};

}  // namespace

quotedb::DataSummary SummariseData(int fd, bool lookForUtf8) {
  Summariser s(lookForUtf8);
  std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  off_t at = 0;
  for (;;) {
    int error = 0;
    size_t n = dos::ReadUpTo(fd, buffer.get(), kBufferBytes, at, &error);
    // A failure is noted without giving up the bytes that were read before it, which are still
    // summarised.
    if (error != 0) s.summary.readFailed = true;
    if (n == 0) break;
    at += static_cast<off_t>(n);
    const char* p = buffer.get();
    const char* end = p + n;
    while (p < end) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!lf) {
        s.Piece(p, static_cast<size_t>(end - p), false);
        break;
      }
      s.Piece(p, static_cast<size_t>(lf - p), true);
      p = lf + 1;
    }
    // Fewer bytes than asked: the end of the file, or a failed read.
    if (n < kBufferBytes) break;
  }
  return s.summary;
}

std::string SummaryLine(const quotedb::DataSummary& s) {
  std::string line = std::to_string(s.quotes) + " quotes";
  if (s.quotes > 0)
    line += ", longest " + std::to_string(s.longest) + " bytes, shortest " + std::to_string(s.shortest) +
            " bytes";
  return line;
}

}  // namespace viewer
