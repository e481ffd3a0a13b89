#pragma once
#include "framework/door_context.h"

namespace door {

// Up to pauseCount + 1 one-second waits, each followed by one key poll; a key
// ends it after the current second.
void ClosingPause(framework::DoorContext& ctx, int pauseCount);

}  // namespace door
