#pragma once
// The list of command-line options, headed by the message of an invalid one.
#include <string>
#include <vector>

#include "viewer/viewer_state.h"

namespace viewer {

// The box, every row 66 characters wide for column 7, with VersionText at
// column 59 and QuoteCount at column 41 already written in.
std::vector<std::string> HelpBoxRows(const ViewerState& s);

// Shows the help screen, waits DelaySecs or for a key, and ends the viewer
// with exit code 0. A message longer than 80 characters is not shown.
[[noreturn]] void ShowHelp(Viewer& v, const std::string& message);

}  // namespace viewer
