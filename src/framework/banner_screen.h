#pragma once
#include <string>

#include "console/console.h"
#include "dos/clock.h"

namespace framework {

// The fatal-error screen on the local console only: bell, cleared screen and
// the big blinking "ERROR!" at row 8, column 20.
void DrawErrorScreen(console::Console& con);
// The same with a message at row 20, column 20.
void ShowErrorBanner(console::Console& con, const std::string& message);

// "Error reading System File!!" on the local screen, for a drop file that is
// not there; the error report follows.
void ShowDropFileMissing(console::Console& con, dos::Clock& clock);

}  // namespace framework
