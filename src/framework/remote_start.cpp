#include "framework/remote_start.h"

#include "dos/run_error.h"
#include "dos/signals.h"
#include "dropfiles/conversions.h"
#include "dropfiles/text_lines.h"
#include "framework/banner_screen.h"
#include "framework/com.h"
#include "framework/drop_file_table.h"
#include "framework/error_trap.h"
#include "framework/line_open.h"

namespace framework {
namespace {

constexpr size_t kConfigLines = 6;

// Each token once, at its first place; the value goes in as it is. The path
// to open keeps the letter case the sysop wrote.
void ReplaceTokens(std::string& upper, std::string& asWritten, const EnvLookup& env) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string token = std::string("%") + name + "%";
    size_t at = upper.find(token);
    if (at == std::string::npos) continue;
    std::string value = env(name);
    upper.replace(at, token.size(), value);
    asWritten.replace(at, token.size(), value);
  }
}

[[noreturn]] void ConfigurationError(Door& door) {
  auto& con = door.screen.Console;
  con.Beep();
  con.Write(
      "\r\nConfiguration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS\r\n");
  Delay(door, 3);
  con.Flush();
  throw ProgramEnd{0};
}

}  // namespace

void ReadConfigurationAndDropFile(Door& door, const std::string& configPath) {
  auto& session = door.session;
  auto& rec = session.Record;
  auto& con = door.screen.Console;
  dropfiles::TextLines config = dropfiles::ReadTextLines(configPath, kConfigLines, false);
  if (config.Lines.size() < 4) throw dos::RunError(dos::kInputPastEnd);
  session.ConfigLines = config.Lines;

  std::string asWritten = dropfiles::Trimmed(config.Lines[0]);
  std::string upper = dropfiles::UpperCase(asWritten);
  ReplaceTokens(upper, asWritten, session.GetEnv);
  session.DropFilePath = asWritten;
  session.BbsName = dropfiles::Trimmed(config.Lines[1]);
  rec.SysopFirst = dropfiles::Trimmed(config.Lines[2]);
  rec.SysopLast = dropfiles::Trimmed(config.Lines[3]);
  rec.SysopName = rec.SysopFirst + " " + rec.SysopLast;

  session.DropFile = ChooseDropFile(upper);
  if (!session.DropFile) ConfigurationError(door);
  // Asked to end before the drop file was read: the door ends as if it had
  // not started, reading nothing more and writing nothing back.
  if (dos::PendingSignal() != 0) {
    session.DropFile = nullptr;
    con.Flush();
    throw ProgramEnd{0};
  }
  dropfiles::DropContext dc = MakeDropContext(session, door.clock);
  try {
    Trapped(TrapModule::kGetSys, [&] {
      try {
        session.DropFile->Read(dc);
      } catch (const dropfiles::DropFileMissing&) {
        ShowDropFileMissing(con, door.clock);
        throw;
      }
    });
  } catch (const dropfiles::DropFileEnd& end) {
    // The reader found the caller gone or its file unusable: end quietly, or
    // with its notice, and write nothing back.
    if (!end.message.empty()) {
      con.Beep();
      con.Write(end.message);
      DelayOrLocalKey(con, door.clock, 4);
    }
    con.Flush();
    throw ProgramEnd{0};
  }
}

void OpenCallerLine(Door& door) {
  OpenLine(door);
  ArmCarrierEvent(door.link);
}

}  // namespace framework
