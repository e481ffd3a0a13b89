#include "door/door_main.h"

#include <algorithm>
#include <cstdint>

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
  int32_t QuoteIndex;
  std::string QuoteText;
  {
    // Both files opened once, as one pair; closed before anything is shown.
    QuoteFiles files(quotedb::kDataName, quotedb::kPointerName, quotedb::kLockName, door.clock);
    QuoteFilesPresent(door, files);
    int32_t size = static_cast<int32_t>(std::min<int64_t>(files.pointer.size, INT32_MAX));
    QuoteIndex = PickQuoteIndex(random, size);
    QuoteText = ReadQuoteLine(files, ReadPointerEntry(files, QuoteIndex));
  }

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
