#include "viewer/duplicate_index.h"

#include <algorithm>
#include <cstring>

#include "dos/fd.h"
#include "dos/huge_pages.h"

namespace viewer {
namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;

uint64_t Mix(uint64_t h) {
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  h ^= h >> 32;
  return h;
}

}  // namespace

// Two words a step in two lanes, so that the multiplications of one do not
// wait for the other's.
uint64_t QuoteHash(std::string_view quote) {
  uint64_t a = 0x243F6A8885A308D3ull ^ (quote.size() * kMultiplier), b = 0x13198A2E03707344ull;
  const char* p = quote.data();
  size_t n = quote.size();
  auto step = [](uint64_t h, uint64_t word) {
    h = (h ^ word) * kMultiplier;
    return h ^ (h >> 29);
  };
  for (; n >= 16; p += 16, n -= 16) {
    uint64_t words[2];
    std::memcpy(words, p, 16);
    a = step(a, words[0]);
    b = step(b, words[1]);
  }
  if (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    a = step(a, word);
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, n);
  return Mix((a ^ tail ^ (b << 23 | b >> 41)) * kMultiplier);
}

void DuplicateIndex::Reserve(size_t quotes) {
  size_t slots = quotes + quotes / 4 + 1024;
  if (slots > slots_.size()) Rehash(slots);
}

void DuplicateIndex::Add(uint64_t hash, uint32_t offset) {
  // Four fifths full at most, so a probe meets an empty slot soon.
  if ((used_ + 1) * 5 > slots_.size() * 4) Rehash(slots_.size() < 1024 ? 1024 : slots_.size() * 3 / 2);
  size_t at = Home(Check(hash));
  while (slots_[at].offsetPlusOne != 0) at = at + 1 == slots_.size() ? 0 : at + 1;
  slots_[at] = {Check(hash), offset + 1};
  ++used_;
}

void DuplicateIndex::Rehash(size_t size) {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.reserve(size);
  dos::AdviseHugePages(slots_.data(), size * sizeof(Slot));
  slots_.resize(size, Slot{0, 0});
  for (const Slot& slot : old) {
    if (slot.offsetPlusOne == 0) continue;
    size_t at = Home(slot.check);
    while (slots_[at].offsetPlusOne != 0) at = at + 1 == slots_.size() ? 0 : at + 1;
    slots_[at] = slot;
  }
}

}  // namespace viewer

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "dos/signals.h"

#include "viewer/import_output.h"

namespace viewer {
namespace {

constexpr size_t kReadBytes = 256 * 1024;
// No imported quote is longer than this; longer old lines need no hash.
constexpr size_t kLongestKnown = 256 * 1024;
// Room made ahead for new quotes at most; past it the table grows.
constexpr int64_t kMostReserved = 4 * 1024 * 1024;
// A file this large is hashed in parts side by side, at most so many.
constexpr int64_t kPartBytes = 8 << 20;
constexpr int64_t kMostParts = 4;
// A read's lines are hashed a few hundred at a time.
constexpr size_t kAhead = 256;

struct OldLine {
  uint64_t hash;
  int64_t offset;
};

// The lines that begin in [from, to) of the first `size` bytes of `fd`,
// hashed, to `take` a few hundred at a time; false when a read failed.
template <class TakeFn>
bool HashLines(int fd, int64_t size, int64_t from, int64_t to, TakeFn take) {
  std::unique_ptr<char[]> buffer(new char[kReadBytes]);
  std::string carry;
  bool carryTooLong = false;
  OldLine batch[kAhead];
  size_t batched = 0;
  auto line = [&](std::string_view text, bool ended, int64_t start) {
    if (ended && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    batch[batched++] = {QuoteHash(text), start};
    if (batched == kAhead) {
      take(batch, batched);
      batched = 0;
    }
  };
  // The line under way at `from` is the part before's; its LF may be the
  // byte before `from`.
  bool skipping = from > 0;
  int64_t lineStart = from;
  for (int64_t at = skipping ? from - 1 : 0; at < size && lineStart < to;) {
    size_t n =
        dos::ReadUpTo(fd, buffer.get(), static_cast<size_t>(std::min<int64_t>(kReadBytes, size - at)), at);
    if (n == 0) return false;
    const char* p = buffer.get();
    const char* end = p + n;
    if (skipping) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', n));
      if (lf) {
        skipping = false;
        lineStart = at + (lf + 1 - buffer.get());
        p = lf + 1;
      } else {
        p = end;
      }
    }
    while (p < end && lineStart < to) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = lf ? lf : end;
      if (!carry.empty() || !lf) {
        if (carry.size() + static_cast<size_t>(stop - p) > kLongestKnown)
          carryTooLong = true;
        else
          carry.append(p, stop);
      }
      if (!lf) break;
      if (!carryTooLong)
        line(carry.empty() ? std::string_view(p, static_cast<size_t>(lf - p)) : carry, true, lineStart);
      carry.clear();
      carryTooLong = false;
      lineStart = at + (lf + 1 - buffer.get());
      p = lf + 1;
    }
    at += static_cast<int64_t>(n);
  }
  // The last line, when no LF ends it.
  if (!skipping && lineStart < size && lineStart < to && !carryTooLong) line(carry, false, lineStart);
  take(batch, batched);
  return true;
}

}  // namespace

bool KnownQuotes::LoadOld(int64_t newQuotes) {
  // The table is sized by the first read's lines, not by a pass of its own
  // over the whole file; a file whose start misleads only grows the table.
  std::unique_ptr<char[]> sample(new char[kReadBytes]);
  size_t bytes = oldFd_ < 0 || oldSize_ <= 0
                     ? 0
                     : dos::ReadUpTo(oldFd_, sample.get(),
                                     static_cast<size_t>(std::min<int64_t>(kReadBytes, oldSize_)), 0);
  if (oldFd_ >= 0 && oldSize_ > 0 && bytes == 0) return false;
  if (bytes > 0) {
    int64_t lines = std::count(sample.get(), sample.get() + bytes, '\n');
    int64_t average = lines > 0 ? std::max<int64_t>(static_cast<int64_t>(bytes) / lines, 16) : 64;
    int64_t oldLines = oldSize_ / average + 1;
    index_.Reserve(static_cast<size_t>(oldLines + oldLines / 32 + std::min(newQuotes, kMostReserved)));
  } else {
    index_.Reserve(static_cast<size_t>(1 + std::min<int64_t>(newQuotes, kMostReserved)));
    return true;
  }
  sample.reset();
  // A large file is read and hashed in parts side by side; the table takes
  // each part's lines in turn, their slots fetched together so that the
  // fetches overlap. The order they come in changes no answer of Has.
  std::mutex mutex;
  auto take = [&](const OldLine* lines, size_t count) {
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < count; ++i) index_.Prefetch(lines[i].hash);
    for (size_t i = 0; i < count; ++i) Remember(lines[i].hash, lines[i].offset);
  };
  int64_t parts = std::clamp<int64_t>(oldSize_ / kPartBytes, 1, kMostParts);
  std::atomic<bool> failed{false};
  std::exception_ptr thrown;
  auto hashPart = [&](int64_t part) {
    try {
      if (!HashLines(oldFd_, oldSize_, oldSize_ * part / parts, oldSize_ * (part + 1) / parts, take))
        failed = true;
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (!thrown) thrown = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    {
      // The termination signals stay with the main thread.
      dos::TerminationSignalsBlocked held;
      for (int64_t part = 1; part < parts; ++part) {
        try {
          helpers.emplace_back(hashPart, part);
        } catch (const std::system_error&) {
          hashPart(part);  // no thread to be had: the part is hashed here
        }
      }
    }
    hashPart(0);
  }
  if (thrown) std::rethrow_exception(thrown);
  return !failed;
}

bool KnownQuotes::Has(std::string_view quote, uint64_t hash) const {
  return index_.Find(hash, [&](uint32_t offset) {
    return offset < keep_ ? SameOld(quote, offset) : SameNew(quote, offset);
  });
}

bool KnownQuotes::SameOld(std::string_view quote, uint32_t offset) const {
  scratch_.resize(quote.size() + 2);
  // No further than the old quotes' end: what the import appends is not theirs.
  size_t want = static_cast<size_t>(
      std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(scratch_.size()), oldSize_ - offset)));
  size_t got = dos::ReadUpTo(oldFd_, scratch_.data(), want, static_cast<off_t>(offset));
  std::string_view read(scratch_.data(), got);
  if (!read.starts_with(quote)) return false;
  std::string_view end = read.substr(quote.size());
  bool atEnd = offset + static_cast<int64_t>(got) >= oldSize_;
  return end == "\r\n" || end.starts_with('\n') || (end.empty() && atEnd);
}

bool KnownQuotes::SameNew(std::string_view quote, uint32_t offset) const {
  std::string_view read = writer_.ReadBack(offset, quote.size() + 2, scratch_);
  return read.size() == quote.size() + 2 && read.starts_with(quote) && read.ends_with("\r\n");
}

}  // namespace viewer
