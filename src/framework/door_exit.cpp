#include "framework/door_exit.h"

#include <cmath>

#include "dos/basic_text.h"
#include "framework/banner_screen.h"
#include "framework/com.h"
#include "framework/delay.h"
#include "framework/door_print.h"
#include "framework/error_trap.h"
#include "framework/glyph_text.h"
#include "framework/write_back.h"

namespace framework {
namespace {

// (80 - length) / 2 rounded to the nearest integer, halves to even.
int CentringPad(std::string visible) {
  if (visible.size() > 78) visible.resize(78);
  return static_cast<int>(std::nearbyint((80.0 - static_cast<double>(visible.size())) / 2.0));
}

void Farewell(Door& door) {
  bool ansi = door.session.Record.AnsiMode == -1;
  const std::string& doorName = door.session.DoorName;
  DoorNewLine(door, 1);
  std::string thanks = "Thank you for using ^" + doorName + "^";
  if (ansi) {
    DoorPrint(door, thanks, {.Fore = 14, .NewLine = true, .Center = Centring::kCentred, .Codes = true});
  } else {
    int pad = CentringPad("Thank YOU FOR USING " + doorName);
    DoorPrint(door, std::string(static_cast<size_t>(pad), ' ') + thanks,
              {.Fore = 14, .NewLine = true, .Codes = true});
  }
  DoorNewLine(door, 1);
  std::string bbs = GlyphText(dos::Trimmed(door.session.BbsName));
  std::string wait = "Please wait while |" + bbs + "| reloads.";
  if (ansi) {
    DoorPrint(door, wait, {.Fore = 11, .Center = Centring::kCentred, .Codes = true});
  } else {
    int pad = CentringPad("PLEASE WAIT WHILE " + bbs + " RELOADS.");
    DoorPrint(door, std::string(static_cast<size_t>(pad), ' ') + wait, {.Fore = 11, .Codes = true});
  }
  DoorPrint(door, " ", {.Fore = 15, .NewLine = true});
  // The farewell reaches the caller before the exit is under way: a hang-up
  // meanwhile is still a carrier loss.
  ComFlush(door.link);
  ServeCarrierEvent(door.link);
}

}  // namespace

void DoorExit(Door& door, const std::string& Farewell_) {
  Trapped(TrapModule::kLintex, [&] {
    if (door.session.Command.Local) {
      door.screen.Console.Write("\r\nReturning you to DOS\r\n");
    } else {
      if (dos::UpperCase(Farewell_) == "Y") Farewell(door);
      // From here on the end is under way: a hang-up or signal must not
      // start it again.
      door.link.Phase = LinkPhase::kExiting;
      if (!WriteBack(door.session, door.clock)) {
        ShowErrorBanner(door.screen.Console, "Error writing System File!!");
        Delay(door, 4);
      }
    }
    if (door.session.Record.LocalMode == 0) ComClose(door.link);
  });
  door.screen.Console.Flush();
  throw ProgramEnd{0};
}

}  // namespace framework
