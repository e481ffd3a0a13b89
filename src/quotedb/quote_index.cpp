/*
 * Converts pointer entries between numbers and their four-byte form, lowest byte first, and builds
 * a whole index from data held in memory.
 */
#include "quotedb/quote_index.h"

namespace quotedb {

int32_t DecodeEntry(const unsigned char* bytes) {
  uint32_t v =
      uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return static_cast<int32_t>(v);
}

int64_t EntriesInSize(uint64_t pointerFileSize) {
  // A trailing partial entry is dropped: 10 bytes hold 2 entries.
  return static_cast<int64_t>(pointerFileSize / kEntryBytes);
}

std::vector<int32_t> BuildIndex(std::string_view data) {
  std::vector<int32_t> entries{0};
  for (size_t i = 0; i < data.size(); ++i) {
    // "a\nb\n" gives 0, 2 and 4, the last being the end of the data.
    if (data[i] == '\n') entries.push_back(static_cast<int32_t>(i + 1));
  }
  return entries;
}

std::string EncodeIndex(const std::vector<int32_t>& entries) {
  std::string out(entries.size() * kEntryBytes, '\0');
  for (size_t i = 0; i < entries.size(); ++i) {
    EncodeEntry(entries[i], reinterpret_cast<unsigned char*>(&out[i * kEntryBytes]));
  }
  return out;
}

}  // namespace quotedb
