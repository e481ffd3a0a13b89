#pragma once
#include "framework/door.h"

namespace framework {

// ComOpen for the caller's port: the line the sysop or the host named, and in
// FOSSIL mode the driver check with its notice.
void OpenLine(Door& door);

}  // namespace framework
