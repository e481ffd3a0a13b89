#include "door/door_main.h"

#include <algorithm>
#include <cstdint>

#include "door/closing_pause.h"
#include "door/quote_files.h"
#include "door/quote_layout.h"
#include "dos/run_error.h"
#include "framework/data_dir.h"
#include "framework/door_exit.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"
#include "framework/standard_error.h"
#include "framework/start_up.h"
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
  } catch (const QuotePairMismatch&) {
    throw;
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
  const auto& cl = door.session.Command;
  int32_t QuoteIndex;
  std::string QuoteText;
  {
    // Both files opened once, as one pair, and closed once the quote is on
    // the sysop's screen: closing them first would only keep the screen
    // waiting. (The caller's copy goes at the pause's first wait.)
    QuoteFiles files(framework::DataFile(cl, quotedb::kDataName),
                     framework::DataFile(cl, quotedb::kPointerName),
                     framework::DataFile(cl, quotedb::kLockName), door.clock);
    files.logPath = framework::DataFile(cl, "ORACLUM.ERR");
    QuoteFilesPresent(door, files);
    int32_t size = static_cast<int32_t>(std::min<int64_t>(files.pointer.size, INT32_MAX));
    QuoteIndex = PickQuoteIndex(random, size);
    int32_t offset =
        SaidOnFailure(cl, quotedb::kPointerName, [&] { return ReadQuoteEntry(files, QuoteIndex); });
    QuoteText = SaidOnFailure(cl, quotedb::kDataName, [&] { return ReadQuoteLine(files, offset); });
    PrintHeader(door, QuoteIndex);
    PrintQuote(door, QuoteText);
    PrintFooter(door);
    door.screen.Console.Flush();
  }
  ClosingPause(door, PauseCount);
  framework::DoorExit(door, "Y");
}

}  // namespace

int RunDoor(framework::Door& door, dos::Random& random) {
  return framework::RunVisit(
      door, [&] { framework::Trapped(framework::TrapModule::kDoorMain, [&] { DoorMain(door, random); }); });
}

}  // namespace door
