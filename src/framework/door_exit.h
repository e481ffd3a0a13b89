#pragma once
#include <string>

#include "framework/door_context.h"

namespace framework {

// Says goodbye when Farewell is "Y", writes the drop file back, releases the
// line and ends the program with exit code 0. Never returns.
[[noreturn]] void DoorExit(DoorContext& ctx, const std::string& Farewell);

// True when LOCAL stands as a word of its own on the command line.
bool HasWord(const std::vector<std::string>& args, const std::string& word);

}  // namespace framework
