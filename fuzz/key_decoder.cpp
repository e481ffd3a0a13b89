// The key decoder. Input: a byte choosing the encoding (bit 0: CP437) and the
// size of the pieces the bytes arrive in, then the bytes. Every key is one
// character or NUL and a scan code, the keys do not depend on how the bytes
// were split, and once the wait is over nothing stays held.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "console/key_decoder.h"
#include "harness.h"

namespace {

std::vector<std::string> Keys(std::string_view bytes, size_t piece, console::Encoding encoding) {
  console::KeyDecoder decoder(encoding);
  std::vector<std::string> keys;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    decoder.Feed(bytes.substr(at, piece));
    for (std::string k = decoder.Next(false); !k.empty(); k = decoder.Next(false)) keys.push_back(k);
  }
  for (std::string k = decoder.Next(true); !k.empty(); k = decoder.Next(true)) keys.push_back(k);
  if (decoder.Buffered() != 0) {
    std::fprintf(stderr, "bytes held after the wait\n");
    std::abort();
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  auto encoding = data[0] & 1 ? console::Encoding::kCp437 : console::Encoding::kUtf8;
  size_t piece = 1 + (data[0] >> 1) % 8;
  std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
  std::vector<std::string> whole = Keys(bytes, bytes.size() + 1, encoding);
  for (const std::string& k : whole) {
    if (k.size() != 1 && !(k.size() == 2 && k[0] == '\0')) {
      std::fprintf(stderr, "a key of %zu bytes\n", k.size());
      std::abort();
    }
  }
  if (Keys(bytes, piece, encoding) != whole) {
    std::fprintf(stderr, "the keys depend on how the bytes arrived\n");
    std::abort();
  }
  return 0;
}
