#include "quotedb/pair_check.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "dos/fd.h"
#include "quotedb/quote_index.h"

namespace quotedb {
namespace {

// The last entries looked at: an index of other quotes puts some of them
// off the lines of this file.
constexpr int64_t kEntriesChecked = 8;

bool ReadExactly(int fd, void* buffer, size_t size, int64_t at) {
  return dos::ReadUpTo(fd, static_cast<char*>(buffer), size, static_cast<off_t>(at)) == size;
}

// A last line no longer than this is looked through for an LF that the
// index misses; a longer one is taken as it is (an appended quote shows
// its LF well before).
constexpr int64_t kTailBytesChecked = 1 << 20;

// No LF from `from` to the end of the file (or in its first
// kTailBytesChecked bytes).
bool NoLineEndFrom(int fd, int64_t from, int64_t size) {
  char buffer[64 * 1024];
  size = std::min(size, from + kTailBytesChecked);
  while (from < size) {
    size_t want = static_cast<size_t>(std::min<int64_t>(sizeof buffer, size - from));
    if (!ReadExactly(fd, buffer, want, from)) return false;
    if (std::memchr(buffer, '\n', want)) return false;
    from += static_cast<int64_t>(want);
  }
  return true;
}

}  // namespace

bool EntryStartsLine(int64_t offset, int64_t dataSize, char byteBefore) {
  return offset == 0 || (offset > 0 && offset <= dataSize && byteBefore == '\n');
}

bool PairFits(int dataFd, int64_t dataSize, int pointerFd, int64_t pointerSize) {
  int64_t entries = EntriesInSize(static_cast<uint64_t>(pointerSize));
  if (entries == 0) return true;  // points nowhere, so cuts nothing
  unsigned char bytes[kEntryBytes];
  if (!ReadExactly(pointerFd, bytes, sizeof bytes, 0) || DecodeEntry(bytes) != 0) return false;
  int64_t first = std::max<int64_t>(0, entries - kEntriesChecked);
  int64_t previous = 0;
  for (int64_t i = first; i < entries; ++i) {
    if (!ReadExactly(pointerFd, bytes, sizeof bytes, i * kEntryBytes)) return false;
    int64_t offset = DecodeEntry(bytes);
    char before = 0;
    if (offset < previous || offset > dataSize) return false;
    if (offset > 0 && !ReadExactly(dataFd, &before, 1, offset - 1)) return false;
    if (!EntryStartsLine(offset, dataSize, before)) return false;
    previous = offset;
  }
  return NoLineEndFrom(dataFd, previous, dataSize);
}

}  // namespace quotedb
