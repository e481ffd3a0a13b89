#pragma once
#include "dos/clock.h"
#include "framework/door.h"

namespace framework {

// Fills the caller record without a drop file, for the sysop at the console.
void LocalSetup(Session& session, dos::Clock& clock);

// Reads the configuration and the drop file the command line names, opens
// the caller's line. Returns only when the door may run.
void DoorStart(Door& door);

}  // namespace framework
