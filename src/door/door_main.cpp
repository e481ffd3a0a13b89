#include "door/door_main.h"

#include "door/closing_pause.h"
#include "door/quote_files.h"
#include "door/quote_layout.h"
#include "dos/run_error.h"
#include "dos/services.h"
#include "framework/door_exit.h"
#include "framework/door_start.h"
#include "framework/error_trap.h"
#include "framework/visit.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

void DoorMain(framework::Door& door, dos::Random& random) {
  door.screen.Console.Clear();
  door.session.DoorName = "Quote Of The Day";
  door.session.DoorVersion = "v1.0";
  framework::DoorStart(door);

  int PauseCount = 10;
  random.Seed(door.clock.Now().secondsSinceMidnight);
  QuoteFilesPresent(door);

  int result = 0;
  int32_t size = 0;
  dos::SearchRecord found;
  dos::FindFirst(quotedb::kPointerName, 0, result, found);
  dos::FileSize(found, size);
  int32_t QuoteIndex = PickQuoteIndex(random, size);
  int32_t offset = ReadPointerEntry(quotedb::kPointerName, QuoteIndex);
  std::string QuoteText = ReadQuoteLine(quotedb::kDataName, offset);

  PrintHeader(door, QuoteIndex);
  PrintQuote(door, QuoteText);
  PrintFooter(door);
  ClosingPause(door, PauseCount);
  framework::DoorExit(door, "Y");
}

}  // namespace

int RunDoor(framework::Door& door, dos::Random& random) {
  return framework::RunVisit(
      door, [&] { framework::Trapped(framework::TrapModule::kDoorMain, [&] { DoorMain(door, random); }); });
}

}  // namespace door
