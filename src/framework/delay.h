#pragma once
#include "console/console.h"
#include "dos/clock.h"
#include "framework/door.h"

namespace framework {

// Flushes the local screen, sleeps, then serves a pending termination signal.
void Delay(Door& door, unsigned Seconds);
// The same, ended early by a key on the local keyboard (which is consumed).
void DelayOrLocalKey(console::Console& con, dos::Clock& clock, unsigned Seconds);

}  // namespace framework
