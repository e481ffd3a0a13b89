/*
 * Takes the door from its parsed command line to a visit that can run. DoorStart either fills the
 * caller record for a local run or goes through the configuration, the choice of drop-file reader
 * and the reading itself, then settles whether the visit is local, draws the status bar and opens
 * the line for a remote caller. All steps work on the Door's session and screen, and later ones
 * rely on fields set by earlier ones. A start that cannot go on tells the sysop and leaves by an
 * exception, mostly ProgramEnd with exit code 0.
 */
#include "framework/start_up.h"

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dos/signals.h"
#include "dropfiles/board_names.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/formats.h"
#include "framework/banner_screen.h"
#include "framework/caller_charset.h"
#include "framework/com.h"
#include "framework/configuration.h"
#include "framework/data_dir.h"
#include "framework/delay.h"
#include "framework/door_exit.h"
#include "framework/door_print.h"
#include "framework/drop_file_table.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"
#include "framework/line_choice.h"
#include "framework/standard_error.h"
#include "framework/status_line.h"
#include "serial/line_factory.h"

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
  // StatusLine draws the bar only when this is -1.
  rec.LocalDisplay = -1;
  rec.LogonTime = dos::HourMinute(t);
  // Cut back out of the text, so that the minute count and the time shown agree: "14:05" gives 14
  // * 60 + 5 = 845.
  rec.LogonMinute = static_cast<int16_t>(dos::IntOf(rec.LogonTime.substr(0, 2)) * 60 +
                                         dos::IntOf(rec.LogonTime.substr(3, 2)));
  rec.LastDate = dos::TwoDigits(t.month % 100) + dos::TwoDigits(t.day % 100) + dos::TwoDigits(t.year % 100);
  // DoorStart works LocalMode out again from BaudRate, so this word is what keeps the run local.
  rec.BaudRate = rec.DteRate = "LOCAL";
  rec.AnsiMode = rec.ColorMode = -1;
}

void DoorStart(Door& door) {
  Trapped(TrapModule::kLintex, [&] {
    auto& session = door.session;
    auto& rec = session.Record;
    auto& screen = door.screen;
    dos::LocalTime t = door.clock.Now();
    // Set before StatusLine runs, which counts the minutes in the door from here.
    rec.DoorStartMinute = static_cast<int16_t>(t.hour * 60 + t.minute);
    HomeCursor(screen);

    const CommandLine& cl = session.Command;
    for (const auto& complaint : cl.Complaints) TellSysop(complaint);
    // A refusal from the command line wins; the data directory is looked at only when there is
    // none.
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

    if (rec.FirstName.empty()) {
      size_t blank = rec.UserName.find(' ');
      if (blank != std::string::npos) rec.FirstName = rec.UserName.substr(0, blank);
    }
    // A line the sysop named makes the visit remote whatever the drop file
    // says: some hosts write "local" for every caller they relay.
    bool lineNamed = !cl.Local && (cl.Line || !cl.BadLineWord.empty());
    // A malformed line word counts as named too: the visit is then remote, so OpenLine is reached
    // and reports the word.
    rec.LocalMode = rec.BaudRate == "LOCAL" && !lineNamed ? 1 : 0;
    // The terminal is asked for only when the drop file made the run local, and the screen is
    // cleared only if it was obtained.
    if (rec.LocalMode == 1 && !cl.Local && screen.TakeStdioConsole()) screen.Console.Clear();
    StatusLine(door);
    FollowConsoleCursor(screen);
    if (rec.LocalMode != 1) OpenLine(door);
  });
}

namespace {

[[noreturn]] void ConfigurationError(Door& door, const std::string& dropPath) {
  TellSysop("not a drop file the door reads: " + dropPath);
  auto& con = door.screen.Console;
  con.Beep();
  con.Write("\r\nConfiguration error!  You must specify the path to one of the following:\r\n" +
            dropfiles::ListedFormats() + "\r\n");
  Delay(door, 3);
  con.Flush();
  throw ProgramEnd{0};
}

void SetSysop(dropfiles::CallerRecord& rec, const std::string& fullName) {
  rec.SysopName = fullName;
  size_t blank = fullName.find(' ');
  // Without a blank, find gives npos and substr takes the whole name: "Sysop" is all first name.
  // "Sys Op Two" splits into "Sys" and "Op Two".
  rec.SysopFirst = fullName.substr(0, blank);
  rec.SysopLast = blank == std::string::npos ? "" : dos::Trimmed(fullName.substr(blank + 1));
}

// A drop file named alone: the names come from the command line, else from
// the drop file where it has them, else these.
void NameTheBoard(Session& session) {
  const CommandLine& cl = session.Command;
  // Needs a chosen format and the Carried data, so it runs after the drop file was read.
  dropfiles::BoardNames inFile = dropfiles::BoardNamesOf(*session.DropFile, session.Carried);
  auto first = [](const std::string& a, const std::string& b, const char* otherwise) {
    return !a.empty() ? a : !b.empty() ? b : std::string(otherwise);
  };
  session.BbsName = first(cl.BbsName, inFile.Bbs, "the BBS");
  SetSysop(session.Record, first(cl.SysopName, inFile.Sysop, "Sysop"));
}

void ReadTheDropFile(Door& door) {
  auto& session = door.session;
  auto& con = door.screen.Console;
  // Resolved once, here: a link the sysop made is followed now, one swapped
  // in during the visit never is.
  session.DropFilePin = dos::PinnedFile::Pin(session.DropFilePath);
  dropfiles::DropContext dc = MakeDropContext(session, door.clock);
  try {
    // The inner handlers tell the sysop while the path is at hand, then rethrow so that the trap
    // still gets the error. DropFileEnd is handled outside the trap because it ends the visit
    // without an error report.
    Trapped(TrapModule::kGetSys, [&] {
      try {
        session.DropFile->Read(dc);
      } catch (const dropfiles::DropFileMissing& missing) {
        std::string path = missing.path.empty() ? dc.path : missing.path;
        TellSysop("cannot open drop file " + path + ": " + WhyUnreadable(path));
        ShowDropFileMissing(con, door.clock);
        throw;
      } catch (const dos::RunError& e) {
        TellSysop("cannot read drop file " + dc.path + ": " + ErrorMessage(e.ErrNum) + " (error " +
                  std::to_string(e.ErrNum) + ")");
        throw;
      }
    });
  } catch (const dropfiles::DropFileEnd& end) {
    // The reader found the caller gone or its file unusable: end quietly, or
    // with its notice, and write nothing back.
    if (!end.message.empty()) {
      TellSysop(end.message + " (" + dc.path + ")");
      con.Beep();
      con.Write(end.message);
      DelayOrLocalKey(con, door.clock, 4);
    }
    con.Flush();
    throw ProgramEnd{0};
  }
}

}  // namespace

void ReadConfigurationAndDropFile(Door& door, const std::string& configPath) {
  auto& session = door.session;
  // The format is chosen by the path in capitals, while DropFilePath keeps its spelling: the file
  // is opened by it, and case can matter there.
  std::string upper;
  if (session.Command.NamesDropFile) {
    session.DropFilePath = configPath;
    upper = dos::UpperCase(configPath);
  } else {
    upper = ReadConfiguration(session, configPath);
  }
  session.DropFile = dropfiles::ChooseDropFile(upper);
  if (!session.DropFile) ConfigurationError(door, session.DropFilePath);
  // Asked to end before the drop file was read: the door ends as if it had
  // not started, reading nothing more and writing nothing back.
  if (dos::PendingSignal() != 0) {
    // RunVisit's handlers take a null DropFile in a run that is not local to mean there is nothing
    // to write back.
    session.DropFile = nullptr;
    door.screen.Console.Flush();
    throw ProgramEnd{0};
  }
  ReadTheDropFile(door);
  if (session.Command.NamesDropFile) NameTheBoard(session);
}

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
  // Checked before a line is chosen, so that a mistyped word is reported instead of another line
  // being opened in its place.
  if (const std::string& bad = session.Command.BadLineWord; !bad.empty()) {
    LineUnavailable(bad + " names no line: /SOCKET:n takes a descriptor, /TCP:port a port from 1 to 65535");
  }
  int door32Handle = dropfiles::Door32HandleOf(session.Carried);
  serial::LineChoice choice =
      ChooseLine(session.Command, session.GetEnv, session.Record.ComPort, door32Handle);
  serial::OpenResult opened = serial::ComOpen(choice, kHandshake);
  // Moved in before the result is checked, since the notice and DoorExit below work through door.
  // Only the line is moved out; opened and error can still be read.
  door.link.Line = std::move(opened.line);
  if (!opened.opened && !opened.error.empty()) LineUnavailable(opened.error);
  if (session.Command.Fossil) {
    int FossilStatus = opened.opened ? kFossilAnswered : 0;
    if (FossilStatus != kFossilAnswered) {
      DoorCls(door, 0);
      DoorPrint(
          door, "Fossil driver not initialized!",
          {.Fore = 12, .Blink = true, .Row = 10, .Col = 1, .NewLine = true, .Center = Centring::kCentred});
      Delay(door, 5);
      DoorExit(door, "Y");
    }
  }
  // The character set wraps the line before the carrier event is armed, so the event is set up on
  // the link as the visit will use it.
  door.link.Line = WithCallerCharset(std::move(door.link.Line), session.Command.Charset);
  ArmCarrierEvent(door.link);
}

}  // namespace framework
