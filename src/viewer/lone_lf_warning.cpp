/*
 * Builds a one-line warning from a path and a line number; RunLongCommand calls it after each
 * successful rebuild, 0 included.
 */
#include "viewer/lone_lf_warning.h"

namespace viewer {

void WarnOfLoneLineFeeds(const std::string& dataPath, int64_t line, std::ostream& err) {
  if (line == 0) return;
  err << "quoteview: " << dataPath << " line " << line
      << " ends with LF alone: the door shows a quote up to its CR, so that quote runs on into "
         "the next line; quoteview --import converts a text file written this way\n";
}

}  // namespace viewer
