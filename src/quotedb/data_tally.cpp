#include "quotedb/data_tally.h"

#include <algorithm>
#include <cstring>

#include "quotedb/utf8_line.h"

namespace quotedb {

bool AnyHighByte(const char* p, size_t n) {
  // Sixteen bytes a lane, eight lanes a test: the scan sees every byte of
  // QUOTE.DAT, and one test per word made it a tenth of a rebuild.
  typedef uint64_t Lanes __attribute__((vector_size(16)));
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  auto lanes = [p](size_t at) {
    Lanes w;
    std::memcpy(&w, p + at, sizeof w);
    return w;
  };
  for (; i + 128 <= n; i += 128) {
    Lanes any = (lanes(i) | lanes(i + 16)) | (lanes(i + 32) | lanes(i + 48)) |
                ((lanes(i + 64) | lanes(i + 80)) | (lanes(i + 96) | lanes(i + 112)));
    if (((any[0] | any[1]) & kHigh) != 0) return true;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    if ((w & kHigh) != 0) return true;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return true;
  return false;
}

void DataTally::Check(int64_t number, std::string_view bytes) {
  // LooksLikeUtf8 passes over ASCII as fast as AnyHighByte would.
  if (summary_.firstUtf8Line == 0 && LooksLikeUtf8(bytes)) summary_.firstUtf8Line = static_cast<long>(number);
}

}  // namespace quotedb
