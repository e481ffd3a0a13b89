/*
 * Converts between C++ values and the fields of a binary record one byte at a time, so the
 * machine's own byte order never matters.
 */
#include "dropfiles/conversions.h"

#include "dos/run_error.h"

namespace dropfiles {

std::string FixedField(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

int16_t ReadInt16(const unsigned char* bytes) {
  // Bytes FE FF combine to 0xFFFE, which the signed cast turns into -2.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | bytes[1] << 8));
}

void WriteInt16(int16_t value, unsigned char* bytes) {
  auto v = static_cast<uint16_t>(value);
  bytes[0] = static_cast<unsigned char>(v & 0xFF);
  bytes[1] = static_cast<unsigned char>(v >> 8);
}

unsigned char ByteOf(int64_t value) {
  if (value < 0 || value > 255) throw dos::RunError(dos::kIllegalFunctionCall);
  return static_cast<unsigned char>(value);
}

}  // namespace dropfiles
