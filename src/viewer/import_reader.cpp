#include "viewer/import_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/signals.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;

bool HasVisible(std::string_view line) { return line.find_first_not_of(" \t\r") != std::string_view::npos; }

// The first LF, CR or NUL among `n` bytes, n when there is none: sixteen
// bytes a step, as a line is most of what the import reads.
size_t LineStop(const char* p, size_t n) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128();
  for (; at + 16 <= n; at += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)), _mm_cmpeq_epi8(v, nul));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)))
      return at + static_cast<size_t>(__builtin_ctz(mask));
  }
#endif
  while (at < n && p[at] != '\n' && p[at] != '\r' && p[at] != '\0') ++at;
  return at;
}

}  // namespace

LineReader::LineReader(int fd) : fd_(fd), buffer_(new char[kBufferBytes]) {}

bool LineReader::Fill() {
  if (atEnd_) return false;
  if (next_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + next_, end_ - next_);
    end_ -= next_;
    next_ = 0;
  }
  while (end_ < kBufferBytes) {
    ssize_t n = ::read(fd_, buffer_.get() + end_, kBufferBytes - end_);
    if (n < 0 && errno == EINTR && dos::PendingSignal() == 0) continue;
    if (n <= 0) {
      failed_ = n < 0;
      atEnd_ = true;
      break;
    }
    end_ += static_cast<size_t>(n);
    break;
  }
  return true;
}

std::string_view LineReader::Start() {
  if (!started_) {
    started_ = true;
    while (end_ < kBufferBytes && Fill()) {
    }
  }
  return {buffer_.get() + next_, end_ - next_};
}

bool LineReader::Next(std::string& line, bool& cut) {
  Start();
  line.clear();
  cut = false;
  // The LF of a CR LF whose CR ended the last line.
  if (skipLf_) {
    if (next_ == end_) Fill();
    if (next_ < end_ && buffer_[next_] == '\n') ++next_;
    skipLf_ = false;
  }
  for (;;) {
    // A line that never ends (a stream without LF) must not outlast a
    // termination request.
    if (dos::PendingSignal() != 0) return false;
    const char* from = buffer_.get() + next_;
    size_t avail = end_ - next_;
    size_t take = LineStop(from, avail);
    if (take < avail && from[take] == '\0') {
      sawNul_ = true;
      return false;
    }
    size_t room = kMaxEntryBytes - std::min(kMaxEntryBytes, line.size());
    line.append(from, std::min(take, room));
    if (take > room) cut = true;
    if (take < avail) {
      // A bare CR ends a line as LF and CR LF do.
      skipLf_ = from[take] == '\r';
      next_ += take + 1;
      break;
    }
    next_ = end_;
    if (!Fill() || next_ == end_) {
      if (line.empty() && !cut) return false;
      break;
    }
  }
  ++number_;
  return true;
}

bool IsFortuneSeparator(std::string_view line) {
  size_t end = line.find_last_not_of(" \t\r");
  return end != std::string_view::npos && end == 0 && line[0] == '%';
}

ImportFormat GuessFormat(std::string_view start) {
  for (size_t at = 0; at < start.size();) {
    size_t lf = start.find_first_of("\r\n", at);
    if (lf == std::string_view::npos) break;  // the last line may be cut short
    if (IsFortuneSeparator(start.substr(at, lf - at))) return ImportFormat::kFortune;
    at = lf + 1;
  }
  return ImportFormat::kLines;
}

bool LooksBinary(std::string_view start) { return start.find('\0') != std::string_view::npos; }

bool EntryReader::Next(RawEntry& entry) {
  std::string& line = line_;
  bool cut = false;
  // A line's string is used again: no allocation a line.
  auto reset = [&] {
    entry.lines.resize(format_ == ImportFormat::kLines ? std::min<size_t>(entry.lines.size(), 1) : 0);
    if (!entry.lines.empty()) entry.lines[0].clear();
    entry.firstLine = 0;
    entry.tooLong = entry.visible = false;
  };
  for (;;) {
    reset();
    size_t bytes = 0;
    bool any = false;
    while (lines_.Next(line, cut)) {
      any = true;
      if (format_ == ImportFormat::kLines) {
        if (!HasVisible(line) && !keepBlank_) continue;
        if (entry.lines.empty()) entry.lines.emplace_back();
        entry.lines[0].swap(line);
        entry.firstLine = lines_.LineNumber();
        entry.tooLong = cut;
        entry.visible = true;
        return true;
      }
      if (IsFortuneSeparator(line)) break;
      if (entry.firstLine == 0) entry.firstLine = lines_.LineNumber();
      bytes += line.size() + 1;
      entry.visible = entry.visible || HasVisible(line);
      if (cut || bytes > kMaxEntryBytes) entry.tooLong = true;
      // A long entry keeps no lines: memory stays flat.
      if (entry.tooLong)
        entry.lines.clear();
      else
        entry.lines.push_back(line);
    }
    if (!any) return false;
    if (entry.visible || (keepBlank_ && !entry.lines.empty())) return true;
    if (format_ == ImportFormat::kLines) return false;
  }
}

}  // namespace viewer
