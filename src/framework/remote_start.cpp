#include "framework/remote_start.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "dos/fd.h"
#include "dos/run_error.h"
#include "dropfiles/board_names.h"
#include "dropfiles/conversions.h"
#include "dropfiles/text_lines.h"
#include "framework/banner_screen.h"
#include "framework/com.h"
#include "framework/drop_file_table.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"
#include "framework/line_open.h"
#include "framework/standard_error.h"

namespace framework {
namespace {

constexpr size_t kConfigLines = 6;
constexpr size_t kConfigLinesNeeded = 4;

// Each token once, at its first place; the value goes in as it is. The path
// to open keeps the letter case the sysop wrote. The node tokens take
// --node when the environment gives no node.
void ReplaceTokens(std::string& upper, std::string& asWritten, const EnvLookup& env,
                   std::optional<int> node) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string token = std::string("%") + name + "%";
    size_t at = upper.find(token);
    if (at == std::string::npos) continue;
    std::string value = env(name);
    bool nodeToken = token == "%PCBNODE%" || token == "%WCNODEID%";
    if (value.empty() && nodeToken && node) value = std::to_string(*node);
    upper.replace(at, token.size(), value);
    asWritten.replace(at, token.size(), value);
  }
}

// Why a file cannot be read, in the system's words.
std::string WhyUnreadable(const std::string& path) {
  dos::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::strerror(errno);
  struct stat st {};
  bool directory = ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode);
  return std::strerror(directory ? EISDIR : EIO);
}

[[noreturn]] void ConfigurationError(Door& door, const std::string& dropPath) {
  TellSysop("not a drop file the door reads: " + dropPath);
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

void SetSysop(dropfiles::CallerRecord& rec, const std::string& fullName) {
  rec.SysopName = fullName;
  size_t blank = fullName.find(' ');
  rec.SysopFirst = fullName.substr(0, blank);
  rec.SysopLast = blank == std::string::npos ? "" : dropfiles::Trimmed(fullName.substr(blank + 1));
}

// The configuration's four (or six) lines: the drop file's path with its
// tokens filled in, the board's and the sysop's names. The upper-cased path
// chooses the format.
std::string ReadConfiguration(Session& session, const std::string& configPath) {
  auto& rec = session.Record;
  dropfiles::TextLines config;
  try {
    config = dropfiles::ReadTextLines(configPath, kConfigLines, false);
  } catch (const dos::RunError&) {
    TellSysop("cannot open configuration file " + configPath + ": " + WhyUnreadable(configPath));
    throw;
  }
  if (config.Lines.size() < kConfigLinesNeeded) {
    TellSysop("configuration file " + configPath + " has " + std::to_string(config.Lines.size()) +
              " lines; it needs 4: the drop file, the BBS's name, the sysop's first and last name");
    throw dos::RunError(dos::kInputPastEnd);
  }
  session.ConfigLines = config.Lines;

  std::string asWritten = dropfiles::Trimmed(config.Lines[0]);
  std::string upper = dropfiles::UpperCase(asWritten);
  ReplaceTokens(upper, asWritten, session.GetEnv, session.Command.Node);
  session.DropFilePath = asWritten;
  session.BbsName = dropfiles::Trimmed(config.Lines[1]);
  rec.SysopFirst = dropfiles::Trimmed(config.Lines[2]);
  rec.SysopLast = dropfiles::Trimmed(config.Lines[3]);
  rec.SysopName = rec.SysopFirst + " " + rec.SysopLast;
  return upper;
}

// A drop file named alone: the names come from the command line, else from
// the drop file where it has them, else these.
void NameTheBoard(Session& session) {
  const CommandLine& cl = session.Command;
  dropfiles::BoardNames inFile = dropfiles::BoardNamesOf(
      static_cast<dropfiles::DropFileKind>(session.DropFile->Kind), session.Carried);
  auto first = [](const std::string& a, const std::string& b, const char* otherwise) {
    return !a.empty() ? a : !b.empty() ? b : std::string(otherwise);
  };
  session.BbsName = first(cl.BbsName, inFile.Bbs, "the BBS");
  SetSysop(session.Record, first(cl.SysopName, inFile.Sysop, "Sysop"));
}

void ReadTheDropFile(Door& door) {
  auto& session = door.session;
  auto& con = door.screen.Console;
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
    upper = dropfiles::UpperCase(configPath);
  } else {
    upper = ReadConfiguration(session, configPath);
  }
  session.DropFile = ChooseDropFile(upper);
  if (!session.DropFile) ConfigurationError(door, session.DropFilePath);
  ReadTheDropFile(door);
  if (session.Command.NamesDropFile) NameTheBoard(session);
}

void OpenCallerLine(Door& door) {
  OpenLine(door);
  ArmCarrierEvent(door.link);
}

}  // namespace framework
