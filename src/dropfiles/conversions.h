#pragma once
// The fields of binary drop-file records: fixed-width text and small integers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dropfiles {

// Left-aligned, blank-padded and cut to `width`.
std::string FixedField(std::string_view text, size_t width);

// Two-byte little-endian signed field; one-byte field (above 255 or below 0
// is error 5 on write).
int16_t ReadInt16(const unsigned char* bytes);
void WriteInt16(int16_t value, unsigned char* bytes);
unsigned char ByteOf(int64_t value);

}  // namespace dropfiles
