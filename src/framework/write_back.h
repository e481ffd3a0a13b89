#pragma once
#include "framework/door_context.h"

namespace framework {

// Calls the writer of ctx.CallerRecord.DropFileType; false for an unknown kind.
bool WriteBack(DoorContext& ctx);

}  // namespace framework
