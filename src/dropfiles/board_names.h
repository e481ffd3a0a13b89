#pragma once
// What a drop file says of the board itself, for a door run without a
// configuration: the BBS's name and its sysop's, where the format has them.
#include <string>

#include "dropfiles/drop_context.h"

namespace dropfiles {

struct BoardNames {
  std::string Bbs;    // "" when the format does not say
  std::string Sysop;  // the full name, "" when the format does not say
};

// From the lines the reader kept: DORINFOx.DEF lines 1 to 3, DOOR.SYS line
// 35, TRIBBS.SYS lines 17 and 18.
BoardNames BoardNamesOf(DropFileKind kind, const Carried& carried);

}  // namespace dropfiles
