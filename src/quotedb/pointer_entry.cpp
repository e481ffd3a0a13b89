/*
 * Reads a single entry by its position and sorts the result into a kind, so callers need not
 * interpret byte counts.
 */
#include "quotedb/pointer_entry.h"

#include "dos/fd.h"
#include "quotedb/quote_index.h"

namespace quotedb {

PointerEntry ReadPointerEntry(int pointerFd, int64_t index) {
  PointerEntry entry;
  if (index < 0) {
    entry.kind = PointerEntry::Kind::kBeforeStart;
    return entry;
  }
  unsigned char bytes[kEntryBytes];
  int error = 0;
  size_t got = dos::ReadUpTo(pointerFd, reinterpret_cast<char*>(bytes), sizeof bytes,
                             static_cast<off_t>(index * kEntryBytes), &error);
  // Zero to three bytes without an error leave the default kPastEnd; entry 3, for example, needs
  // bytes 12 to 15.
  if (error != 0) {
    entry.kind = PointerEntry::Kind::kReadFailed;
    entry.error = error;
  } else if (got == sizeof bytes) {
    entry.kind = PointerEntry::Kind::kFound;
    entry.offset = DecodeEntry(bytes);
  }
  return entry;
}

}  // namespace quotedb
