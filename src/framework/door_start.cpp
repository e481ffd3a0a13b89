#include "framework/door_start.h"

#include <algorithm>
#include <cstdio>

#include "dos/services.h"
#include "dropfiles/conversions.h"
#include "framework/banner_screen.h"
#include "framework/door_exit.h"
#include "framework/error_trap.h"
#include "framework/remote_start.h"
#include "framework/status_line.h"

namespace framework {
void LocalSetup(DoorContext& ctx) {
  auto& rec = ctx.CallerRecord;
  dos::LocalTime t = ctx.Clock.Now();
  rec.UserName = rec.FirstName = "SysOp";
  rec.TimeLeft = 999;
  rec.TimesOn = 1;
  rec.BbsName = "Local";
  rec.ComPort = 1;
  rec.LocalMode = 1;
  rec.NodeNum = 1;
  rec.LocalDisplay = -1;
  rec.LogonTime = dos::HourMinute(t);
  rec.LogonMinute = static_cast<int16_t>(dropfiles::IntOf(rec.LogonTime.substr(0, 2)) * 60 +
                                         dropfiles::IntOf(rec.LogonTime.substr(3, 2)));
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", t.month % 100, t.day % 100, t.year % 100);
  rec.LastDate = date;
  rec.BaudRate = rec.DteRate = "LOCAL";
  rec.AnsiMode = rec.ColorMode = -1;
}

void DoorStart(DoorContext& ctx) {
  Trapped(ctx, TrapModule::kLintex, [&] {
    auto& rec = ctx.CallerRecord;
    int major = 0, minor = 0;
    dos::DosVersion(major, minor);
    if (major < 3) {
      ctx.Console.Beep();
      ctx.Console.Clear();
      ctx.Console.Write("\r\nThis program requires the use of DOS 3.x and above!!\r\n");
      ctx.Console.Beep();
      Delay(ctx, 3);
      DoorExit(ctx, "N");
    }
    rec.CrLf = "\r\n";
    dos::LocalTime t = ctx.Clock.Now();
    rec.DoorStartMinute = static_cast<int16_t>(t.hour * 60 + t.minute);
    ctx.CursorRow = 1;
    ctx.CursorCol = 1;

    CommandLine cl = ParseCommandLine(ctx.Args, ctx.GetEnv);
    ctx.IrqNumber = cl.IrqNumber;
    if (cl.Fossil) ctx.FossilMode = 1;
    ctx.CmdLine = dropfiles::UpperCase(dropfiles::Trimmed(cl.ConfigPath));

    if (cl.Local) {
      LocalSetup(ctx);
    } else {
      if (dropfiles::Trimmed(cl.ConfigPath).empty()) {
        ShowErrorBanner(ctx, "No Configuration file has been specified!");
        Delay(ctx, 3);
        ctx.Console.Flush();
        throw ProgramEnd{0};
      }
      ReadConfigurationAndDropFile(ctx, cl.ConfigPath);
    }

    if (rec.FirstName.empty()) {
      size_t blank = rec.UserName.find(' ');
      if (blank != std::string::npos) rec.FirstName = rec.UserName.substr(0, blank);
    }
    rec.LocalMode = rec.BaudRate == "LOCAL" ? 1 : 0;
    if (rec.LocalMode == 1 && !cl.Local && ctx.TakeStdioConsole()) ctx.Console.Clear();
    StatusLine(ctx);
    ctx.CursorRow = std::clamp(ctx.Console.Row(), 1, 23);
    ctx.CursorCol = ctx.Console.Col();
    if (rec.LocalMode != 1) OpenCallerLine(ctx);
  });
}

}  // namespace framework
