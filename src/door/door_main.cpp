#include "door/door_main.h"

#include "door/closing_pause.h"
#include "door/quote_files.h"
#include "door/quote_layout.h"
#include "dos/run_error.h"
#include "dos/services.h"
#include "framework/door_exit.h"
#include "framework/door_start.h"
#include "framework/error_trap.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

void DoorMain(framework::DoorContext& ctx) {
  ctx.Console.Clear();
  ctx.CallerRecord.DoorName = "Quote Of The Day";
  ctx.CallerRecord.DoorVersion = "v1.0";
  framework::DoorStart(ctx);

  int PauseCount = 10;
  ctx.Random.Seed(ctx.Clock.Now().secondsSinceMidnight);
  QuoteFilesPresent(ctx);

  int result = 0;
  int32_t size = 0;
  dos::FindFirst(quotedb::kPointerName, 0, result);
  dos::FileSize(size);
  int32_t QuoteIndex = PickQuoteIndex(ctx, size);
  int32_t offset = ReadPointerEntry(quotedb::kPointerName, QuoteIndex);
  std::string QuoteText = ReadQuoteLine(quotedb::kDataName, offset);

  PrintHeader(ctx, QuoteIndex);
  PrintQuote(ctx, QuoteText);
  PrintFooter(ctx);
  ClosingPause(ctx, PauseCount);
  framework::DoorExit(ctx, "Y");
}

}  // namespace

int RunDoor(framework::DoorContext& ctx) {
  try {
    framework::Trapped(ctx, framework::TrapModule::kDoorMain, [&] { DoorMain(ctx); });
  } catch (const framework::ProgramEnd& end) {
    ctx.Console.Flush();
    return end.ExitCode;
  }
  ctx.Console.Flush();
  return 0;
}

}  // namespace door
