#pragma once
// DOOR.SYS: up to 52 lines, read into the caller record and rewritten at exit
// with the remaining time and every other line as read.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kDoorSysLocation = 30;

void ReadDoorSys(DropContext& dc);
void WriteDoorSys(DropContext& dc);

// The lines WriteDoorSys writes, without writing them.
std::vector<std::string> DoorSysLines(const CallerRecord& rec, const DoorSysCarried& kept);

}  // namespace dropfiles
