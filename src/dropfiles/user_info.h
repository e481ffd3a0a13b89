#pragma once
// USERINFO.DAT: 19 lines that come with a DOOR.SYS in the same directory. The
// DOOR.SYS is read first and USERINFO.DAT's values win; only USERINFO.DAT is
// written back.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kUserInfoLocation = 75;

// The DOOR.SYS beside the USERINFO.DAT named by dc.path: "DOOR.SYS", or
// "door.sys" when only that one exists.
std::string DoorSysBeside(const std::string& userInfoPath);

// The reader of the kind: ReadDoorSys on the DOOR.SYS beside, then ReadUserInfo.
void ReadUserInfoAfterDoorSys(DropContext& dc);

void ReadUserInfo(DropContext& dc);
void WriteUserInfo(DropContext& dc);
std::vector<std::string> UserInfoLines(const CallerRecord& rec, const UserInfoCarried& kept);

}  // namespace dropfiles
