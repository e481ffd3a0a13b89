#pragma once
#include "framework/door_context.h"

namespace framework {

// ComOpen for the caller's port: the line the sysop or the host named, and in
// FOSSIL mode the driver check with its notice.
void OpenLine(DoorContext& ctx);

}  // namespace framework
