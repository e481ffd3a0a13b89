#pragma once
#include <string>

#include "framework/door_context.h"

namespace framework {

// The configuration file, its environment tokens and the drop-file reader
// chosen by the drop file's name.
void ReadConfigurationAndDropFile(DoorContext& ctx, const std::string& configPath);

// Opens the caller's line and arms the carrier-loss event.
void OpenCallerLine(DoorContext& ctx);

}  // namespace framework
