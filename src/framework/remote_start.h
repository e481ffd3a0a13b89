#pragma once
#include <string>

#include "framework/door.h"

namespace framework {

// The configuration file, its environment tokens and the drop-file reader
// chosen by the drop file's name.
void ReadConfigurationAndDropFile(Door& door, const std::string& configPath);

// Opens the caller's line and arms the carrier-loss event.
void OpenCallerLine(Door& door);

}  // namespace framework
