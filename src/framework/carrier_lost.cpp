#include "framework/carrier_lost.h"

#include "console/console.h"
#include "framework/door_exit.h"
#include "framework/door_print.h"
#include "framework/error_trap.h"

namespace framework {

void CarrierLost(Door& door) {
  door.link.Phase = LinkPhase::kCarrierLost;  // its own output may find the line dead again
  Trapped(TrapModule::kLintex, [&] {
    if (door.session.Record.LocalDisplay == -1) {
      auto& con = door.screen.Console;
      DoorCls(door, 0);
      con.SetColor(12, 0);
      con.GotoXY(10, 20);
      con.Write("Carrier lost ...");
      con.SetColor(11, 0);
      con.Write(" Loading " + door.session.BbsName + "\r\n");
    }
  });
  DoorExit(door, "N");  // which arms the same trap itself
}

}  // namespace framework
