/*
 * Picks the caller's line from the command line, the environment, the record's port number and the
 * drop file's handle, opens it and leaves it in door.link.Line. The drop file has to be read
 * first, because the handle comes out of session.Carried. A line that cannot be had ends in a
 * RunError; a FOSSIL start without a driver shows a notice and leaves through DoorExit.
 */
#include "framework/line_open.h"

#include "dos/run_error.h"
#include "dropfiles/door32_sys.h"
#include "framework/delay.h"
#include "framework/door_exit.h"
#include "framework/door_print.h"
#include "framework/line_choice.h"
#include "framework/standard_error.h"
#include "serial/line_factory.h"

namespace framework {
namespace {

constexpr int kHandshake = 3;  // XON/XOFF and RTS/CTS
constexpr int kFossilAnswered = 6484;

// A line the sysop named that cannot be had: said where a sysop looks, then
// the error report (which logs it).
[[noreturn]] void LineUnavailable(const std::string& why) {
  TellSysop(why);
  throw dos::RunError(dos::kDeviceUnavailable);
}

}  // namespace

void OpenLine(Door& door) {
  const auto& session = door.session;
  if (const std::string& bad = session.Command.BadLineWord; !bad.empty()) {
    LineUnavailable(bad + " names no line: /SOCKET:n takes a descriptor, /TCP:port a port from 1 to 65535");
  }
  int door32Handle = dropfiles::Door32HandleOf(session.Carried);
  serial::LineChoice choice =
      ChooseLine(session.Command, session.GetEnv, session.Record.ComPort, door32Handle);
  serial::OpenResult opened = serial::ComOpen(choice, kHandshake);
  door.link.Line = std::move(opened.line);
  // An open that failed without an error text passes here. In FOSSIL mode its status is then 0,
  // not 6484, which brings up the notice.
  if (!opened.opened && !opened.error.empty()) LineUnavailable(opened.error);
  if (session.Command.Fossil) {
    int FossilStatus = opened.opened ? kFossilAnswered : 0;
    if (FossilStatus != kFossilAnswered) {
      DoorCls(door, 0);
      DoorPrint(door, "Fossil driver not initialized!",
                {.Fore = 12, .Blink = true, .Row = 10, .Col = 1, .NewLine = true,
                 .Center = Centring::kCentred});
      Delay(door, 5);
      DoorExit(door, "Y");
    }
  }
}

}  // namespace framework
