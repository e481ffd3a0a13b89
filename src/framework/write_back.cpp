#include "framework/write_back.h"

namespace framework {

bool WriteBack(DoorContext& ctx) {
  switch (ctx.CallerRecord.DropFileType) {
    case dropfiles::kGtUser:
      return true;  // GTUSER.BBS takes nothing back
    default:
      return false;
  }
}

}  // namespace framework
