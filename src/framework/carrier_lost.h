#pragma once
#include "framework/door.h"

namespace framework {

// Ends the door after a lost carrier: tells the sysop, writes the drop file
// back, never returns.
[[noreturn]] void CarrierLost(Door& door);

}  // namespace framework
