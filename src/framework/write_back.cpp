#include "framework/write_back.h"

#include "framework/drop_file_table.h"
#include "framework/error_trap.h"

namespace framework {

bool WriteBack(DoorContext& ctx) {
  const DropFileFormat* format = FormatOfKind(ctx.CallerRecord.DropFileType);
  if (!format) return false;
  if (format->Write) {
    dropfiles::DropContext dc = MakeDropContext(ctx, *format);
    Trapped(ctx, TrapModule::kPutSys, [&] { format->Write(dc); });
  }
  return true;
}

}  // namespace framework
