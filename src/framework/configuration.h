#pragma once
// The door's configuration file: the drop file's path with its environment
// tokens filled in, the board's and the sysop's names.
#include <string>

#include "framework/session.h"

namespace framework {

// Reads the configuration into the session (its lines, DropFilePath, BbsName
// and the sysop's names) and returns the drop file's path upper-cased, which
// chooses the format. A file that cannot be read or has fewer than four
// lines is a run-time error, said on standard error first.
std::string ReadConfiguration(Session& session, const std::string& configPath);

}  // namespace framework
