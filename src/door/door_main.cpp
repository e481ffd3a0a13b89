#include "door/door_main.h"

#include "door/closing_pause.h"
#include "door/quote_files.h"
#include "door/quote_layout.h"
#include "dos/run_error.h"
#include "dos/services.h"
#include "framework/data_dir.h"
#include "framework/door_exit.h"
#include "framework/error_report.h"
#include "framework/standard_error.h"
#include "framework/door_start.h"
#include "framework/error_trap.h"
#include "framework/visit.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

// A quote file that is there but cannot be read ends in the error report;
// the sysop also learns which file, where, and why.
template <class Read>
auto SaidOnFailure(const framework::CommandLine& cl, const char* name, Read read) {
  try {
    return read();
  } catch (const dos::RunError& e) {
    framework::TellSysop("cannot read quote file " + std::string(name) + " in " +
                         framework::DataDirectoryName(cl) + ": " + framework::ErrorMessage(e.ErrNum) +
                         " (error " + std::to_string(e.ErrNum) + ")");
    throw;
  }
}

void DoorMain(framework::Door& door, dos::Random& random) {
  door.screen.Console.Clear();
  door.session.DoorName = "Quote Of The Day";
  door.session.DoorVersion = "v1.0";
  framework::DoorStart(door);

  int PauseCount = 10;
  random.Seed(door.clock.Now().secondsSinceMidnight);
  QuoteFilesPresent(door);

  const auto& cl = door.session.Command;
  const std::string pointerPath = framework::DataFile(cl, quotedb::kPointerName);
  const std::string dataPath = framework::DataFile(cl, quotedb::kDataName);
  int result = 0;
  int32_t size = 0;
  dos::SearchRecord found;
  dos::FindFirst(pointerPath, 0, result, found);
  dos::FileSize(found, size);
  int32_t QuoteIndex = PickQuoteIndex(random, size);
  int32_t offset = SaidOnFailure(cl, quotedb::kPointerName, [&] { return ReadPointerEntry(pointerPath, QuoteIndex); });
  std::string QuoteText = SaidOnFailure(cl, quotedb::kDataName, [&] { return ReadQuoteLine(dataPath, offset); });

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
