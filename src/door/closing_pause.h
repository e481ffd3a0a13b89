#pragma once
#include "framework/door.h"

namespace door {

// Up to pauseCount + 1 one-second waits, each followed by one key poll; a key
// ends it after the current second.
void ClosingPause(framework::Door& door, int pauseCount);

}  // namespace door
