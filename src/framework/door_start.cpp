/*
 * Brings a visit from the parsed command line to a running state. Command-line and data directory
 * faults end the program first, before a configuration or drop file is read. The caller record is
 * then filled, by LocalSetup or from those files, and only after that can local or remote be
 * decided, since the decision reads BaudRate. The caller's line is opened last, and only for a
 * remote visit.
 */
#include "framework/door_start.h"

#include <algorithm>
#include <cstdio>

#include "dos/basic_text.h"
#include "framework/banner_screen.h"
#include "framework/data_dir.h"
#include "framework/delay.h"
#include "framework/error_trap.h"
#include "framework/remote_start.h"
#include "framework/standard_error.h"
#include "framework/status_line.h"

namespace framework {

void LocalSetup(Session& session, dos::Clock& clock) {
  auto& rec = session.Record;
  dos::LocalTime t = clock.Now();
  rec.UserName = rec.FirstName = "SysOp";
  rec.TimeLeft = 999;
  rec.TimesOn = 1;
  session.BbsName = "Local";
  rec.ComPort = 1;
  rec.LocalMode = 1;
  rec.NodeNum = 1;
  rec.LocalDisplay = -1;
  rec.LogonTime = dos::HourMinute(t);
  // Relies on two-digit hours at positions 0 and 1 and minutes at 3 and 4: "09:30" gives 9 * 60 +
  // 30 = 570.
  rec.LogonMinute = static_cast<int16_t>(dos::IntOf(rec.LogonTime.substr(0, 2)) * 60 +
                                         dos::IntOf(rec.LogonTime.substr(3, 2)));
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", t.month % 100, t.day % 100, t.year % 100);
  rec.LastDate = date;
  // DoorStart compares BaudRate with this exact word to settle LocalMode.
  rec.BaudRate = rec.DteRate = "LOCAL";
  rec.AnsiMode = rec.ColorMode = -1;
}

void DoorStart(Door& door) {
  Trapped(TrapModule::kLintex, [&] {
    auto& session = door.session;
    auto& rec = session.Record;
    auto& screen = door.screen;
    dos::LocalTime t = door.clock.Now();
    rec.DoorStartMinute = static_cast<int16_t>(t.hour * 60 + t.minute);
    screen.CursorRow = 1;
    screen.CursorCol = 1;

    const CommandLine& cl = session.Command;
    for (const auto& complaint : cl.Complaints) TellSysop(complaint);
    // A refusal from the command line wins; the data directory is checked only when there is none.
    if (std::string refusal = cl.Refusal.empty() ? DataDirectoryFault(cl) : cl.Refusal; !refusal.empty()) {
      TellSysop(refusal);
      ShowErrorBanner(screen.Console, "The door's command line has an error!");
      Delay(door, 3);
      screen.Console.Flush();
      throw ProgramEnd{0};
    }
    if (cl.Local) {
      LocalSetup(session, door.clock);
    } else {
      if (dos::Trimmed(cl.ConfigPath).empty()) {
        TellSysop("no configuration file named (oraclum --help tells how to start the door)");
        ShowErrorBanner(screen.Console, "No Configuration file has been specified!");
        Delay(door, 3);
        screen.Console.Flush();
        throw ProgramEnd{0};
      }
      ReadConfigurationAndDropFile(door, cl.ConfigPath);
    }

    // Only fills a gap: a first name already set is kept, and a user name without a blank leaves
    // it empty.
    if (rec.FirstName.empty()) {
      size_t blank = rec.UserName.find(' ');
      if (blank != std::string::npos) rec.FirstName = rec.UserName.substr(0, blank);
    }
    // A line the sysop named makes the visit remote whatever the drop file
    // says: some hosts write "local" for every caller they relay.
    bool lineNamed = !cl.Local && (cl.Line || !cl.BadLineWord.empty());
    rec.LocalMode = rec.BaudRate == "LOCAL" && !lineNamed ? 1 : 0;
    // The terminal is taken only when the drop file made the visit local, not for a run the
    // command line calls local.
    if (rec.LocalMode == 1 && !cl.Local && screen.TakeStdioConsole()) screen.Console.Clear();
    StatusLine(door);
    screen.CursorRow = std::clamp(screen.Console.Row(), 1, 23);
    screen.CursorCol = screen.Console.Col();
    if (rec.LocalMode != 1) OpenCallerLine(door);
  });
}

}  // namespace framework
