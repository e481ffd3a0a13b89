#pragma once
// The viewer's run from start-up to its exit code.
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/clock.h"
#include "viewer/viewer_state.h"

namespace viewer {

// The quote files beside the program when it was started by a path with a
// directory in it and QUOTE.DAT is there, else in the current directory.
void LocateDataFiles(ViewerState& s, const std::string& programPath);

// args[0] is the path the program was started by. Returns the exit code; the
// caller restores the terminal by destroying the console, then shows
// `stderrLine` when it is not empty.
int RunViewer(const std::vector<std::string>& args, console::Console& console, dos::Clock& clock,
              dos::Random& random, std::string* stderrLine = nullptr);

}  // namespace viewer
