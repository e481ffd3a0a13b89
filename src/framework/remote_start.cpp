#include "framework/remote_start.h"

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dos/signals.h"
#include "dropfiles/board_names.h"
#include "dropfiles/formats.h"
#include "framework/banner_screen.h"
#include "framework/caller_charset.h"
#include "framework/com.h"
#include "framework/configuration.h"
#include "framework/delay.h"
#include "framework/drop_file_table.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"
#include "framework/line_open.h"
#include "framework/standard_error.h"

namespace framework {
namespace {

[[noreturn]] void ConfigurationError(Door& door, const std::string& dropPath) {
  TellSysop("not a drop file the door reads: " + dropPath);
  auto& con = door.screen.Console;
  con.Beep();
  con.Write(
      "\r\nConfiguration error!  You must specify the path to one of the following:\r\n" +
      dropfiles::ListedFormats() + "\r\n");
  Delay(door, 3);
  con.Flush();
  throw ProgramEnd{0};
}

void SetSysop(dropfiles::CallerRecord& rec, const std::string& fullName) {
  rec.SysopName = fullName;
  size_t blank = fullName.find(' ');
  rec.SysopFirst = fullName.substr(0, blank);
  rec.SysopLast = blank == std::string::npos ? "" : dos::Trimmed(fullName.substr(blank + 1));
}

// A drop file named alone: the names come from the command line, else from
// the drop file where it has them, else these.
void NameTheBoard(Session& session) {
  const CommandLine& cl = session.Command;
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
    session.DropFile = nullptr;
    door.screen.Console.Flush();
    throw ProgramEnd{0};
  }
  ReadTheDropFile(door);
  if (session.Command.NamesDropFile) NameTheBoard(session);
}

void OpenCallerLine(Door& door) {
  OpenLine(door);
  door.link.Line = WithCallerCharset(std::move(door.link.Line), door.session.Command.Charset);
  ArmCarrierEvent(door.link);
}

}  // namespace framework
