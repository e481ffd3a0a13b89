#pragma once
#include <string>

#include "dos/clock.h"
#include "framework/door.h"

namespace framework {

// Fills the caller record without a drop file, for the sysop at the console.
void LocalSetup(Session& session, dos::Clock& clock);

// Reads the configuration and the drop file the command line names, opens
// the caller's line. Returns only when the door may run.
void DoorStart(Door& door);

// The configuration file, its environment tokens and the drop-file reader
// chosen by the drop file's name.
void ReadConfigurationAndDropFile(Door& door, const std::string& configPath);

// ComOpen for the caller's port: the line the sysop or the host named, and in
// FOSSIL mode the driver check with its notice; then the caller's character
// set on the line and the carrier-loss event armed.
void OpenLine(Door& door);

}  // namespace framework
