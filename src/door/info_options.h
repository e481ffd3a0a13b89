#pragma once
#include <optional>
#include <string>
#include <vector>

namespace door {

// --help and --version as the only word, or no word at all in a shell:
// prints usage or version on standard output and gives the exit code. Any
// other command line is the door's own, and nothing is printed.
std::optional<int> HandleInfoOptions(const std::vector<std::string>& args, bool inAShell);

std::string UsageText();

}  // namespace door
