// The colour-code language. Input: fore, back, flags (1 blink, 2 colour, 4
// codes), then the text. Taking out the colour sequences must leave exactly
// the visible text.
#include <cstdio>
#include <cstdlib>

#include "framework/color_codes.h"
#include "harness.h"

namespace {

std::string WithoutColorSequences(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x1b') {
      size_t m = s.find('m', i);
      if (m == std::string::npos) break;
      i = m;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int fore = static_cast<int8_t>(data[0]), back = static_cast<int8_t>(data[1]);
  bool blink = data[2] & 1, codes = data[2] & 4;
  int colorMode = data[2] & 2 ? -1 : 0;
  std::string_view text = fuzz::Bytes(data + 3, size - 3);
  framework::ColoredText ct = framework::ApplyColorCodes(text, fore, back, blink, colorMode, codes);
  bool ok = ct.Visible.size() <= text.size() && (codes || ct.Visible == text);
  if (text.find('\x1b') == std::string_view::npos) ok = ok && WithoutColorSequences(ct.Colored) == ct.Visible;
  if (!ok) {
    std::fprintf(stderr, "visible text and coloured text disagree\n");
    std::abort();
  }
  return 0;
}
