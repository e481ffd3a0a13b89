// A print composed for the caller and the local screen. Input: fore, back,
// row, col, flags (1 blink, 2 ANSI, 4 colour, 8 codes, 16 centre, 32/64 upper
// or lower case, 128 new line), then the text. The cursor must stay on the
// text rows.
#include <cstdio>
#include <cstdlib>

#include "framework/door_print.h"
#include "framework/screen.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static auto console = console::NullConsole();
  framework::Screen screen(*console);
  dropfiles::CallerRecord rec;
  const uint8_t flags = data[4];
  rec.AnsiMode = flags & 2 ? -1 : 0;
  rec.ColorMode = flags & 4 ? -1 : 0;
  rec.LocalDisplay = -1;
  framework::PrintArgs args{
      .Fore = static_cast<int8_t>(data[0]),
      .Back = static_cast<int8_t>(data[1]),
      .Blink = (flags & 1) != 0,
      .Row = static_cast<int8_t>(data[2]),
      .Col = static_cast<int8_t>(data[3]),
      .NewLine = (flags & 128) != 0,
      .Center = flags & 16 ? framework::Centring::kCentred : framework::Centring::kAsPlaced,
      .Case = flags & 32   ? framework::LetterCase::kUpper
              : flags & 64 ? framework::LetterCase::kLower
                           : framework::LetterCase::kAsWritten,
      .Codes = (flags & 8) != 0,
  };
  framework::ComposeDoorPrint(screen, rec, fuzz::Bytes(data + 5, size - 5), args);
  if (screen.CursorRow < 1 || screen.CursorRow > framework::kLastTextRow || screen.CursorCol < 1 ||
      screen.CursorCol > console::kCols) {
    std::fprintf(stderr, "cursor left the text rows: %d,%d\n", screen.CursorRow, screen.CursorCol);
    std::abort();
  }
  return 0;
}
