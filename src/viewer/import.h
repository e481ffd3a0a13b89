#pragma once
// quoteview --import: the sysop's own quotes, from UTF-8 (or CP437) text and
// fortune files, added to QUOTE.DAT in the door's form.
#include <ostream>
#include <string>

#include "viewer/long_options.h"

namespace viewer {

// The exit code: 0, or 1 when no file could be read or QUOTE.DAT could not
// be written (it is then unchanged).
int RunImport(const LongCommand& command, const std::string& dataPath, const std::string& pointerPath,
              std::ostream& out, std::ostream& err);

}  // namespace viewer
