#include "framework/remote_start.h"

#include "dos/run_error.h"
#include "dropfiles/conversions.h"
#include "dropfiles/door32_sys.h"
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

[[noreturn]] void ConfigurationError(DoorContext& ctx) {
  ctx.Console.Beep();
  ctx.Console.Write(
      "\r\nConfiguration error!  You must specify the path to one of the following:\r\n"
      "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
      "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS\r\n");
  Delay(ctx, 3);
  ctx.Console.Flush();
  throw ProgramEnd{0};
}

}  // namespace

void ReadConfigurationAndDropFile(DoorContext& ctx, const std::string& configPath) {
  auto& rec = ctx.CallerRecord;
  dropfiles::TextLines config = dropfiles::ReadTextLines(configPath, kConfigLines, false);
  if (config.Lines.size() < 4) throw dos::RunError(dos::kInputPastEnd);
  ctx.ConfigLines = config.Lines;

  std::string asWritten = dropfiles::Trimmed(config.Lines[0]);
  rec.DropFilePath = dropfiles::UpperCase(asWritten);
  ReplaceTokens(rec.DropFilePath, asWritten, ctx.GetEnv);
  ctx.DropFileOpenPath = asWritten;
  rec.BbsName = dropfiles::Trimmed(config.Lines[1]);
  rec.SysopFirst = dropfiles::Trimmed(config.Lines[2]);
  rec.SysopLast = dropfiles::Trimmed(config.Lines[3]);
  rec.SysopName = rec.SysopFirst + " " + rec.SysopLast;

  const DropFileFormat* format = ChooseDropFile(rec.DropFilePath);
  if (!format) ConfigurationError(ctx);
  rec.DropFileType = format->Kind;
  dropfiles::DropContext dc = MakeDropContext(ctx, *format);
  try {
    Trapped(ctx, TrapModule::kGetSys, [&] {
      try {
        format->Read(dc);
      } catch (const dropfiles::DropFileMissing&) {
        ShowDropFileMissing(ctx);
        throw;
      }
    });
    // A DOOR32.SYS may name the caller's socket for the line's opening.
    ctx.Door32Handle = dropfiles::Door32HandleOf(ctx.Carried);
  } catch (const dropfiles::DropFileEnd& end) {
    // The reader found the caller gone or its file unusable: end quietly, or
    // with its notice, and write nothing back.
    if (!end.message.empty()) {
      ctx.Console.Beep();
      ctx.Console.Write(end.message);
      DelayOrLocalKey(ctx, 4);
    }
    ctx.Console.Flush();
    throw ProgramEnd{0};
  }
}

void OpenCallerLine(DoorContext& ctx) {
  OpenLine(ctx);
  ArmCarrierEvent(ctx);
}

}  // namespace framework
