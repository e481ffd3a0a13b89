#pragma once
// What a drop file says of the board itself, for a door run without a
// configuration: the BBS's name and its sysop's, where the format has them.
#include <string>

#include "dropfiles/drop_context.h"
#include "dropfiles/formats.h"

namespace dropfiles {

struct BoardNames {
  std::string Bbs;    // "" when the format does not say
  std::string Sysop;  // the full name, "" when the format does not say
};

// From the lines the reader kept, at the format's board lines.
BoardNames BoardNamesOf(const DropFileFormat& format, const Carried& carried);

}  // namespace dropfiles
