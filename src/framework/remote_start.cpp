#include "framework/remote_start.h"

#include "framework/com.h"

namespace framework {

void ReadConfigurationAndDropFile(DoorContext& ctx, const std::string&) {
  ctx.Console.Beep();
  ctx.Console.Write(
      "\r\nConfiguration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS\r\n");
  ctx.Console.Flush();
  throw ProgramEnd{0};
}

void OpenCallerLine(DoorContext& ctx) { ArmCarrierEvent(ctx); }

}  // namespace framework
