#pragma once
#include <string>

#include "framework/door.h"

namespace framework {

// Says goodbye when Farewell is "Y", writes the drop file back, releases the
// line and ends the program with exit code 0. Never returns.
[[noreturn]] void DoorExit(Door& door, const std::string& Farewell);

}  // namespace framework
