#pragma once
// Fixed-length binary records of the PCBoard files: read as far as the file
// holds them, changed field by field, written back in place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dropfiles/drop_context.h"

namespace dropfiles {

// Up to `length` bytes from `offset`: fewer, or none, where the file ends
// first. A missing file is error 53.
std::string ReadRecord(const std::string& path, int64_t offset, size_t length);

// The file's length in bytes.
int64_t FileLength(const std::string& path);

// Writes `bytes` over the file at `offset`. The file is neither created nor
// truncated, and no other byte of it is touched: other nodes of the BBS read
// it meanwhile.
void WriteRecordInPlace(const std::string& path, int64_t offset, const std::string& bytes);
// The same into the drop file as it was read: the pinned file when the
// framework pinned one (DropFileChanged when its name no longer names it),
// else dc.path.
void WriteDropRecordInPlace(const DropContext& dc, int64_t offset, const std::string& bytes);

// A record as read, seen through its layout. A field the file did not hold
// reads as far as the file went (a number's missing bytes as 0), and the
// changed record comes back only as long as what was read, so the file never
// grows.
class RecordFields {
 public:
  RecordFields(const std::string& asRead, size_t layoutLength);

  std::string Text(size_t offset, size_t width) const;
  int16_t Int(size_t offset) const;
  unsigned char Byte(size_t offset) const;

  // Left-aligned, blank-padded and cut to the width.
  void PutText(size_t offset, size_t width, std::string_view text);
  void PutInt(size_t offset, int16_t value);
  void PutByte(size_t offset, unsigned char code);

  std::string Bytes() const { return bytes_.substr(0, readLength_); }

 private:
  std::string bytes_;
  size_t readLength_;
};

// NUL bytes turned into blanks, then trimmed: the C-string fields.
std::string NulFreeTrimmed(std::string_view text);

// The low 16 bits of a number, as a 16-bit field holds it.
int16_t Low16(int64_t value);

}  // namespace dropfiles
