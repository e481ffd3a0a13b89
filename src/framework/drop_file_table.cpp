#include "framework/drop_file_table.h"

#include <array>
#include <cstring>

#include "dropfiles/call_info.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/dor_info.h"
#include "dropfiles/gt_user.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/sf_doors.h"
#include "dropfiles/tri_bbs.h"
#include "dropfiles/user_info.h"
#include "dropfiles/users_sys.h"

namespace framework {
namespace {

// In the order the start-up tests them; the first match wins.
constexpr std::array kFormats = {
    DropFileFormat{"PCBOARD.SYS", false, dropfiles::kPcboardSys, dropfiles::ReadPcboardSys,
                   dropfiles::WritePcboardSys},
    DropFileFormat{"USERS.SYS", false, dropfiles::kUsersSys, dropfiles::ReadUsersSys,
                   dropfiles::WriteUsersSys},
    DropFileFormat{"DOOR.SYS", false, dropfiles::kDoorSys, dropfiles::ReadDoorSys,
                   dropfiles::WriteDoorSys},
    DropFileFormat{"CALLINFO.BBS", false, dropfiles::kCallInfo, dropfiles::ReadCallInfo,
                   dropfiles::WriteCallInfo},
    DropFileFormat{"DORINFO", true, dropfiles::kDorInfo, dropfiles::ReadDorInfo,
                   dropfiles::WriteDorInfo},
    DropFileFormat{"SFDOORS.DAT", false, dropfiles::kSfDoors, dropfiles::ReadSfDoors,
                   dropfiles::WriteSfDoors},
    DropFileFormat{"USERINFO.DAT", false, dropfiles::kUserInfo, dropfiles::ReadUserInfoAfterDoorSys,
                   dropfiles::WriteUserInfo},
    DropFileFormat{"GTUSER.BBS", false, dropfiles::kGtUser, dropfiles::ReadGtUserAfterConfig,
                   nullptr},
    DropFileFormat{"TRIBBS.SYS", false, dropfiles::kTriBbs, dropfiles::ReadTriBbs,
                   dropfiles::WriteTriBbs},
    DropFileFormat{"DOOR32.SYS", false, dropfiles::kDoor32Sys, dropfiles::ReadDoor32Sys,
                   dropfiles::WriteDoor32Sys},
};

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

const DropFileFormat* ChooseDropFile(const std::string& upperPath) {
  for (const auto& f : kFormats) {
    if (f.Contains) {
      std::string last = upperPath.size() > 12 ? upperPath.substr(upperPath.size() - 12) : upperPath;
      if (last.find(f.Name) != std::string::npos) return &f;
    } else if (EndsWith(upperPath, f.Name)) {
      return &f;
    }
  }
  return nullptr;
}

const DropFileFormat* FormatOfKind(int16_t kind) {
  for (const auto& f : kFormats) {
    if (f.Kind == kind) return &f;
  }
  return nullptr;
}

dropfiles::DropContext MakeDropContext(Session& session, dos::Clock& clock) {
  return dropfiles::DropContext{session.Record,      session.Carried, clock, session.GetEnv,
                                session.ConfigLines, session.DropFilePath,
                                static_cast<dropfiles::DropFileKind>(session.DropFile->Kind)};
}

}  // namespace framework
