#pragma once
// The index format shared by both programs: QUOTE.PTR is a run of signed
// 32-bit little-endian byte offsets into QUOTE.DAT, entry 0 first, then the
// offset just past every LF; no header, no count.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quotedb {

constexpr int kEntryBytes = 4;
constexpr const char* kDataName = "QUOTE.DAT";
constexpr const char* kPointerName = "QUOTE.PTR";

int32_t DecodeEntry(const unsigned char* bytes);
// Inline: a rebuild writes one for every line of QUOTE.DAT.
inline void EncodeEntry(int32_t offset, unsigned char* bytes) {
  uint32_t v = static_cast<uint32_t>(offset);
  for (int i = 0; i < kEntryBytes; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
}

// floor(size / 4): trailing bytes of a partial entry are ignored.
int64_t EntriesInSize(uint64_t pointerFileSize);

// The entries the rebuild writes for this QUOTE.DAT content.
std::vector<int32_t> BuildIndex(std::string_view data);
// The same entries as the bytes of a QUOTE.PTR.
std::string EncodeIndex(const std::vector<int32_t>& entries);

}  // namespace quotedb
