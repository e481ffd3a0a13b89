#pragma once
// The door's data directory: where QUOTE.DAT, QUOTE.PTR and the door's logs
// are (--data=DIR, else the current directory).
#include <string>

#include "framework/session.h"

namespace framework {

// The path of one of the door's own files.
std::string DataFile(const CommandLine& command, const std::string& name);

// The directory as a sysop reads it in a message: its full path.
std::string DataDirectoryName(const CommandLine& command);

// Empty when the data directory is one, else why not ("--data=/x: not a
// directory").
std::string DataDirectoryFault(const CommandLine& command);

}  // namespace framework
