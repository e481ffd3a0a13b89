/*
 * Builds the one-line warning that names the data file and the line, and points to quoteview
 * --import.
 */
#include "viewer/utf8_warning.h"

namespace viewer {
std::string Utf8WarningText(const std::string& dataPath, long number) {
  return "quoteview: warning: " + dataPath + " line " + std::to_string(number) +
         " is UTF-8, which the door shows as other characters; put such text in with "
         "quoteview --import";
}

}  // namespace viewer
