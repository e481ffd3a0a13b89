/*
 * Packs colours into one attribute value and back, and scans a text's glyphs row by row, handing
 * each lit pixel to the caller's writer.
 */
#include "dos/banner.h"

#include "dos/font8x8.h"

namespace dos {

// Fore 20 on Back 1 packs to 128 | 16 | 4 = 148.
void PackColor(int Fore, int Back, int& Attr) { Attr = ((Fore & 16) * 8) | ((Back & 15) * 16) | (Fore & 15); }

void UnpackColor(int Attr, int& Fore, int& Back) {
  Fore = (Attr & 15) | ((Attr & 128) ? 16 : 0);
  Back = (Attr >> 4) & 7;
}

void DrawBanner(const CellWriter& putCell, const std::string& Text, const std::string& Fill, int Row, int Col,
                int Attr) {
  if (Text.empty()) return;
  char fill = Fill.empty() ? '\xDB' : Fill[0];
  for (int r = 0; r < 8; ++r) {
    for (std::size_t i = 0; i < Text.size(); ++i) {
      // Only 0..127 have glyphs; the high bit is dropped.
      const Glyph& glyph = kFont8x8[static_cast<unsigned char>(Text[i]) & 0x7F];
      for (int bit = 0; bit < 8; ++bit) {
        // The high bit is the leftmost pixel, so the mask moves right from 0x80.
        if (glyph[static_cast<size_t>(r)] & (0x80 >> bit))
          putCell(Row + r, Col + 8 * static_cast<int>(i) + bit, fill, Attr);
      }
    }
  }
}

}  // namespace dos
