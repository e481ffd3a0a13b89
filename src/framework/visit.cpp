#include "framework/visit.h"

#include "dos/signals.h"
#include "framework/carrier_lost.h"
#include "framework/com.h"
#include "framework/data_dir.h"
#include "framework/door_exit.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"

namespace framework {
namespace {

bool BeforeTheDropFile(const Door& door) {
  return door.session.DropFile == nullptr && !door.session.Command.Local;
}

// A termination signal in a run without a carrier-loss event.
[[noreturn]] void SignalEnd(Door& door) {
  door.link.Phase = LinkPhase::kExiting;
  // Before a drop file was read there is nothing to write back: the
  // start-up's own failure screens just end.
  if (BeforeTheDropFile(door)) {
    ComClose(door.link);
    door.screen.Console.Flush();
    throw ProgramEnd{0};
  }
  DoorExit(door, "N");
}

[[noreturn]] void Interrupted(Door& door, const VisitInterrupted& why) {
  if (why.cause == VisitInterrupted::kCarrierLost) CarrierLost(door);
  SignalEnd(door);
}

// What the trap of the module does with an error: the core's trap clears
// the local screen first; then the error report.
[[noreturn]] void Report(Door& door, const TrappedError& e) {
  // Asked to end before the drop file was read: the door ends as if it had
  // not started, without a report or a line in the log.
  if (dos::PendingSignal() != 0 && BeforeTheDropFile(door)) SignalEnd(door);
  if (e.Module == TrapModule::kLintex) door.screen.Console.Clear();
  ErrorReport(door.screen.Console, door.link, door.clock, e.ErrNum, e.ErrLine,
              DataFile(door.session.Command, "LINTEX.ERR"));
}

}  // namespace

int RunVisit(Door& door, const std::function<void()>& body) {
  try {
    try {
      try {
        body();
      } catch (const VisitInterrupted& why) {
        Interrupted(door, why);
      }
    } catch (const TrappedError& e) {
      Report(door, e);
    }
  } catch (const ProgramEnd& end) {
    door.screen.Console.Flush();
    ComFlush(door.link);
    return end.ExitCode;
  }
  door.screen.Console.Flush();
  ComFlush(door.link);
  return 0;
}

}  // namespace framework
