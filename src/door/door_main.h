#pragma once
#include "dos/clock.h"
#include "framework/door.h"

namespace door {

// The door's run from start-up to exit; the exit code.
int RunDoor(framework::Door& door, dos::Random& random);

}  // namespace door
