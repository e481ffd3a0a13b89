#pragma once
// PCBOARD.DAT, the BBS's text configuration: the users file's path and the
// node-flag setting.
#include "dropfiles/drop_context.h"

namespace dropfiles {

// UsersFilePath from line 29; line 78 of -1 turns a blank SysopNextFlag into
// "X". The file is PCBDAT when set, else the PCBOARD.DAT beside the drop file.
void ReadPcboardDat(DropContext& dc);

// Where PCBOARD.DAT is looked for.
std::string PcboardDatPath(const DropContext& dc);

}  // namespace dropfiles
