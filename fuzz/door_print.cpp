// DoorPrint to a caller and the local screen model. Input: fore, back, row,
// col, flags (1 blink, 2 ANSI, 4 colour, 8 codes, 16 centre, 32/64 upper or
// lower case, 128 new line), then the text. The cursor must stay on the text
// rows.
#include <cstdio>
#include <cstdlib>

#include "dos/fake_clock.h"
#include "framework/door_print.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  static auto console = console::NullConsole();
  dos::FakeClock clock;
  dos::FakeRandom random;
  framework::DoorContext ctx{*console, clock, random, {}, [](const std::string&) { return std::string(); }};
  auto& rec = ctx.CallerRecord;
  const uint8_t flags = data[4];
  rec.AnsiMode = flags & 2 ? -1 : 0;
  rec.ColorMode = flags & 4 ? -1 : 0;
  rec.LocalDisplay = -1;
  int caseMode = flags & 32 ? 1 : flags & 64 ? -1 : 0;
  std::string_view text = fuzz::Bytes(data + 5, size - 5);
  try {
    framework::DoorPrint(ctx, text, static_cast<int8_t>(data[0]), static_cast<int8_t>(data[1]), flags & 1, false,
                         static_cast<int8_t>(data[2]), static_cast<int8_t>(data[3]), flags & 128,
                         flags & 16 ? 1 : 0, caseMode, flags & 8);
  } catch (const framework::ProgramEnd&) {
    std::fprintf(stderr, "a print ended the door\n");
    std::abort();
  }
  if (ctx.CursorRow < 1 || ctx.CursorRow > framework::kTextRows || ctx.CursorCol < 1 ||
      ctx.CursorCol > console::kCols) {
    std::fprintf(stderr, "cursor left the text rows: %d,%d\n", ctx.CursorRow, ctx.CursorCol);
    std::abort();
  }
  return 0;
}
