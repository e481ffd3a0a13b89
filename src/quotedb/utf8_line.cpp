#include "quotedb/utf8_line.h"

#include <cstdint>
#include <cstring>

namespace quotedb {
namespace {

// Latin letters with their accents, and the typographic punctuation (dashes,
// curly quotes, the ellipsis) an editor puts in.
bool Telling(char32_t c) { return (c >= 0xA0 && c <= 0x24F) || (c >= 0x2010 && c <= 0x206F) || c == 0x20AC; }

}  // namespace

bool LooksLikeUtf8(std::string_view line) {
  bool telling = false;
  for (size_t i = 0; i < line.size();) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(line[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      // ASCII eight bytes a step: most of a line is.
      for (++i; i + 8 <= line.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, line.data() + i, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
      }
      continue;
    }
    size_t length = lead >= 0xF5 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > line.size()) return false;
    char32_t cp = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if ((length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000)) return false;
    telling = telling || Telling(cp);
    i += length;
  }
  return telling;
}

}  // namespace quotedb
