#pragma once
#include <string>
#include <vector>

#include "framework/door_context.h"

namespace framework {

// What the command line asks for. The switches count only as words of their
// own, so that paths such as /usr/local/... stay paths.
struct CommandLine {
  std::string ConfigPath;  // the first word, as written
  bool Local = false;
  bool Fossil = false;
  int IrqNumber = 0;
};
// The command line's words: the arguments, or the one argument split at its
// blanks when a BBS passed the whole line as one.
std::vector<std::string> CommandWords(const std::vector<std::string>& args);
CommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env);

// Fills the caller record without a drop file, for the sysop at the console.
void LocalSetup(DoorContext& ctx);

// Reads the command line, the configuration and the drop file, opens the
// caller's line. Returns only when the door may run.
void DoorStart(DoorContext& ctx);

}  // namespace framework
