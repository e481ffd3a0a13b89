#include "framework/write_back.h"

#include "dos/clock.h"
#include "framework/drop_file_table.h"
#include "framework/error_report.h"
#include "framework/error_trap.h"
#include "framework/standard_error.h"
#include "framework/text_file.h"

namespace framework {
namespace {

// Nothing was written: said where the sysop looks, and logged.
void NotWrittenBack(const dropfiles::DropFileChanged& changed, dos::Clock& clock) {
  std::string why = "drop file not written back: " + changed.path + " " + changed.why + " since it was read";
  TellSysop(why);
  try {
    AppendLine("LINTEX.ERR", ErrorLogLine(dos::kPathFileAccessError, 0, clock.Now()) + " " + why);
  } catch (const dos::RunError&) {
  }
}

}  // namespace

bool WriteBack(Session& session, dos::Clock& clock) {
  const dropfiles::DropFileFormat* format = session.DropFile;
  if (!format) return false;
  if (!format->Write) return true;
  dropfiles::DropContext dc = MakeDropContext(session, clock);
  try {
    // Looked at before any file is written: the PCBoard writers write the
    // users file before the drop file itself. Every other writer looks when
    // it opens the drop file.
    if (std::string why; format->WritesOthersFirst && dc.pin && !dc.pin->StillNamed(why)) {
      throw dropfiles::DropFileChanged{dc.pin->Path(), why};
    }
    Trapped(TrapModule::kPutSys, [&] { format->Write(dc); });
  } catch (const dropfiles::DropFileChanged& changed) {
    NotWrittenBack(changed, clock);
  }
  return true;
}

}  // namespace framework
