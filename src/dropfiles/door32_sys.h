#pragma once
// DOOR32.SYS: the 11-line drop file of today's hosts, naming the caller's
// line by its kind and handle. Rewritten at exit with the remaining time and
// every other line as read.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kDoor32SysLocation = 32;

void ReadDoor32Sys(DropContext& dc);
void WriteDoor32Sys(DropContext& dc);
std::vector<std::string> Door32SysLines(const CallerRecord& rec, const Door32SysCarried& kept);

// The descriptor line 2 named, or -1 when the file named none (or is not a
// DOOR32.SYS).
int Door32HandleOf(const Carried& carried);

}  // namespace dropfiles
