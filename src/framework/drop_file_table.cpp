#include "framework/drop_file_table.h"

#include <array>
#include <cstring>

#include "dos/basic_text.h"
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

// In the order the start-up tests them; the first match wins. PCBoard's
// files and GTUSER.BBS need what the configuration says beside them.
constexpr std::array kFormats = {
    DropFileFormat{"PCBOARD.SYS", false, dropfiles::kPcboardSys, dropfiles::ReadPcboardSys,
                   dropfiles::WritePcboardSys, false},
    DropFileFormat{"USERS.SYS", false, dropfiles::kUsersSys, dropfiles::ReadUsersSys,
                   dropfiles::WriteUsersSys, false},
    DropFileFormat{"DOOR.SYS", false, dropfiles::kDoorSys, dropfiles::ReadDoorSys,
                   dropfiles::WriteDoorSys, true},
    DropFileFormat{"CALLINFO.BBS", false, dropfiles::kCallInfo, dropfiles::ReadCallInfo,
                   dropfiles::WriteCallInfo, true},
    DropFileFormat{"DORINFO", true, dropfiles::kDorInfo, dropfiles::ReadDorInfo,
                   dropfiles::WriteDorInfo, true},
    DropFileFormat{"SFDOORS.DAT", false, dropfiles::kSfDoors, dropfiles::ReadSfDoors,
                   dropfiles::WriteSfDoors, true},
    DropFileFormat{"USERINFO.DAT", false, dropfiles::kUserInfo, dropfiles::ReadUserInfoAfterDoorSys,
                   dropfiles::WriteUserInfo, true},
    DropFileFormat{"GTUSER.BBS", false, dropfiles::kGtUser, dropfiles::ReadGtUserAfterConfig,
                   nullptr, false},
    DropFileFormat{"TRIBBS.SYS", false, dropfiles::kTriBbs, dropfiles::ReadTriBbs,
                   dropfiles::WriteTriBbs, true},
    DropFileFormat{"DOOR32.SYS", false, dropfiles::kDoor32Sys, dropfiles::ReadDoor32Sys,
                   dropfiles::WriteDoor32Sys, true},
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

const DropFileFormat* DropFileNamedAlone(const std::string& path) {
  std::string name = dos::UpperCase(path.substr(path.find_last_of('/') + 1));
  const DropFileFormat* f = ChooseDropFile(name);
  if (!f || !f->Alone) return nullptr;
  bool whole = f->Contains ? name.size() == 12 && name.starts_with(f->Name) && name.ends_with(".DEF")
                           : name == f->Name;
  return whole ? f : nullptr;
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
                                static_cast<dropfiles::DropFileKind>(session.DropFile->Kind),
                                session.DropFilePin ? &*session.DropFilePin : nullptr};
}

}  // namespace framework
