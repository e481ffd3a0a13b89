#include "quotedb/data_tally.h"

#include <algorithm>
#include <cstring>

#include "quotedb/utf8_line.h"

namespace quotedb {

bool AnyHighByte(const char* p, size_t n) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t w[4];
    std::memcpy(w, p + i, 32);
    if (((w[0] | w[1] | w[2] | w[3]) & kHigh) != 0) return true;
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
