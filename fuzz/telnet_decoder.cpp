// The telnet decoder. Input: a byte giving the size of the pieces the bytes
// arrive in, then the bytes. What comes out does not depend on the split,
// and data without CR escaped for the wire decodes to itself.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "serial/telnet_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t piece = 1 + data[0] % 16;
  std::string_view bytes = fuzz::Bytes(data + 1, size - 1);

  serial::TelnetDecoder whole, split;
  std::string data1, reply1, data2, reply2;
  whole.Feed(bytes, data1, reply1);
  for (size_t at = 0; at < bytes.size(); at += piece) split.Feed(bytes.substr(at, piece), data2, reply2);
  if (data1 != data2 || reply1 != reply2) fuzz::Fail("the output depends on how the bytes arrived");
  if (data1.size() > bytes.size() || reply1.size() % 3 != 0)
    fuzz::Fail("more out than in, or a broken reply");

  if (bytes.find('\r') == std::string_view::npos) {
    serial::TelnetDecoder fresh;
    std::string back, reply;
    fresh.Feed(serial::TelnetDecoder::Escape(bytes), back, reply);
    if (back != bytes || !reply.empty()) fuzz::Fail("escaped data does not decode to itself");
  }
  return 0;
}
