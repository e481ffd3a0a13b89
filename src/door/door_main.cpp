#include "door/door_main.h"

#include <new>

#include "door/closing_pause.h"
#include "door/quote_files.h"
#include "door/quote_layout.h"
#include "dos/run_error.h"
#include "dos/services.h"
#include "framework/door_exit.h"
#include "framework/door_start.h"
#include "framework/error_report.h"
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
    try {
      DoorMain(ctx);
    } catch (const dos::RunError& e) {
      framework::ErrorReport(ctx, e.ErrNum, e.ErrLine);
    } catch (const std::bad_alloc&) {
      framework::ErrorReport(ctx, dos::kOutOfMemory, 0);
    }
  } catch (const framework::ProgramEnd& end) {
    ctx.Console.Flush();
    return end.ExitCode;
  } catch (const dos::RunError&) {
    // An error inside the report itself ends the program at once.
  }
  ctx.Console.Flush();
  return 0;
}

}  // namespace door
