#include "framework/write_back.h"

#include "framework/drop_file_table.h"
#include "framework/error_trap.h"

namespace framework {

bool WriteBack(Session& session, dos::Clock& clock) {
  const DropFileFormat* format = session.DropFile;
  if (!format) return false;
  if (format->Write) {
    dropfiles::DropContext dc = MakeDropContext(session, clock);
    Trapped(TrapModule::kPutSys, [&] { format->Write(dc); });
  }
  return true;
}

}  // namespace framework
