// The door's word wrap of a quote line: every printed line fits beside the
// frame and no forced break is shown.
#include <cstdio>
#include <cstdlib>

#include "door/quote_layout.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const door::QuoteLine& line : door::WrapQuote(std::string(fuzz::Bytes(data, size)))) {
    if (line.Text.size() > 76 || line.Text.find('|') != std::string::npos) {
      std::fprintf(stderr, "printed line too long or with a break: \"%s\"\n", line.Text.c_str());
      std::abort();
    }
  }
  return 0;
}
