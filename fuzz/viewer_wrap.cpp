// The viewer's word wrap of a quote line: every piece lies inside the box
// (columns 3 to 78), on a row below the one before, without a forced break.
#include <cstdio>
#include <cstdlib>

#include "harness.h"
#include "viewer/quote_window.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viewer::QuoteLayout layout = viewer::WrapQuote(std::string(fuzz::Bytes(data, size)));
  int lastRow = 3;
  for (const viewer::QuotePiece& p : layout.pieces) {
    bool inside = p.col >= 3 && p.col + static_cast<int>(p.text.size()) - 1 <= 78;
    if (!inside || p.row <= lastRow || p.row > layout.lastRow || p.text.find('|') != std::string::npos) {
      std::fprintf(stderr, "piece out of place at %d,%d: \"%s\"\n", p.row, p.col, p.text.c_str());
      std::abort();
    }
    lastRow = p.row;
  }
  return 0;
}
