#pragma once
#include "framework/door_context.h"

namespace door {

// The door's run from start-up to exit; the exit code.
int RunDoor(framework::DoorContext& ctx);

}  // namespace door
