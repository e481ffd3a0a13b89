/*
 * Reads and rewrites stretches of binary files at a byte offset, and gives typed access to the
 * fields of a record held in memory. Both write functions change the existing file in place and
 * end in WriteAndSync. RecordFields works on its own copy of the bytes, so its Put methods alone
 * change nothing on disk.
 */
#include "dropfiles/pcboard_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "dos/basic_text.h"
#include "dos/fd.h"
#include "dos/run_error.h"
#include "dos/signals.h"
#include "dropfiles/conversions.h"

namespace dropfiles {

std::string ReadRecord(const std::string& path, int64_t offset, size_t length) {
  dos::Fd fd = dos::Fd::OpenRegular(path, O_RDONLY);
  std::string bytes(length, '\0');
  // Cut to the count ReadAt returns, so a record that runs past the end of the file comes back
  // short.
  bytes.resize(fd.ReadAt(bytes.data(), length, static_cast<off_t>(offset)));
  return bytes;
}

int64_t FileLength(const std::string& path) {
  off_t size = 0;
  dos::Fd::OpenRegular(path, O_RDONLY, &size);
  return size;
}

namespace {

void WriteAndSync(const dos::Fd& fd, int64_t offset, const std::string& bytes) {
  // Lives until the function returns, so the block covers the sync as well as the write.
  dos::TerminationSignalsBlocked whole;
  fd.WriteAll(bytes, static_cast<off_t>(offset));
  // Nothing renames a record into place: it is on the disk before the BBS
  // gets the line back, or not written at all as far as anyone knows.
  fd.Sync();
}

}  // namespace

void WriteRecordInPlace(const std::string& path, int64_t offset, const std::string& bytes) {
  if (bytes.empty()) return;
  WriteAndSync(dos::Fd::OpenRegular(path, O_WRONLY), offset, bytes);
}

void WriteDropRecordInPlace(const DropContext& dc, int64_t offset, const std::string& bytes) {
  if (!dc.pin) return WriteRecordInPlace(dc.path, offset, bytes);
  if (bytes.empty()) return;
  std::string why;
  dos::Fd fd = dc.pin->OpenSame(O_WRONLY, why);
  // An invalid descriptor without a reason is an ordinary file error; with a reason, the file is
  // no longer the one that was read.
  if (!fd.valid() && why.empty()) dos::ThrowFileError();
  if (!fd.valid()) throw DropFileChanged{dc.pin->Path(), why};
  WriteAndSync(fd, offset, bytes);
}

RecordFields::RecordFields(const std::string& asRead, size_t layoutLength)
    : bytes_(asRead.substr(0, layoutLength)), readLength_(bytes_.size()) {
  // readLength_ was taken before this padding, so Text can tell bytes that were read from filler,
  // while Int and Byte find zeros there.
  bytes_.resize(layoutLength, '\0');
}

std::string RecordFields::Text(size_t offset, size_t width) const {
  if (offset >= readLength_) return std::string();
  // With 50 bytes read, Text(45, 10) gives 5 bytes and Text(50, 10) an empty string.
  return bytes_.substr(offset, std::min(width, readLength_ - offset));
}

int16_t RecordFields::Int(size_t offset) const {
  return ReadInt16(reinterpret_cast<const unsigned char*>(bytes_.data() + offset));
}

unsigned char RecordFields::Byte(size_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }

void RecordFields::PutText(size_t offset, size_t width, std::string_view text) {
  // FixedField returns exactly `width` characters, so later fields keep their offsets.
  bytes_.replace(offset, width, FixedField(text, width));
}

void RecordFields::PutInt(size_t offset, int16_t value) {
  WriteInt16(value, reinterpret_cast<unsigned char*>(bytes_.data() + offset));
}

void RecordFields::PutByte(size_t offset, unsigned char code) { bytes_[offset] = static_cast<char>(code); }

std::string NulFreeTrimmed(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // NULs become blanks first, so that NUL padding is trimmed too.
    if (c == '\0') c = ' ';
  }
  return dos::Trimmed(out);
}

// Keeps the low 16 bits: 65535 gives -1 and 65536 gives 0.
int16_t Low16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

}  // namespace dropfiles
