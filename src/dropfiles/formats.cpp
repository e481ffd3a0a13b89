/*
 * Holds the table that ties each drop-file name to its reader and writer, with the look-ups over
 * it. ChooseDropFile goes by the end of a path, DropFileNamedAlone narrows that answer to exact
 * file names, and FormatOfKind goes by the kind. Each returns a pointer into the constant table,
 * which stays valid for the whole run, or nullptr when nothing matches. ListedFormats sorts
 * pointers instead of rows, because the order of the rows decides which match wins.
 */
#include "dropfiles/formats.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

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

namespace dropfiles {
namespace {

using enum DropFileKind;

// In the order the start-up tests them; the first match wins. PCBoard's
// files and GTUSER.BBS need what the configuration says beside them.
// clang-format off
constexpr std::array kFormats = {
    DropFileFormat{.Name = "PCBOARD.SYS", .ListedAt = 2, .Kind = kPcboardSys, .Read = ReadPcboardSys,
                   .Write = WritePcboardSys, .WritesOthersFirst = true},
    DropFileFormat{.Name = "USERS.SYS", .ListedAt = 1, .Kind = kUsersSys, .Read = ReadUsersSys,
                   .Write = WriteUsersSys, .WritesOthersFirst = true},
    DropFileFormat{.Name = "DOOR.SYS", .ListedAt = 3, .Kind = kDoorSys, .Read = ReadDoorSys,
                   .Write = WriteDoorSys, .Alone = true, .Board = {.Sysop = 35}},
    DropFileFormat{.Name = "CALLINFO.BBS", .ListedAt = 4, .Kind = kCallInfo, .Read = ReadCallInfo,
                   .Write = WriteCallInfo, .Alone = true},
    DropFileFormat{.Name = "DORINFO", .Listed = "DORINFOx.DEF", .ListedAt = 6, .Contains = true,
                   .Kind = kDorInfo, .Read = ReadDorInfo, .Write = WriteDorInfo, .Alone = true,
                   .Board = {.Bbs = 1, .Sysop = 2, .SysopLast = 3}},
    DropFileFormat{.Name = "SFDOORS.DAT", .ListedAt = 7, .Kind = kSfDoors, .Read = ReadSfDoors,
                   .Write = WriteSfDoors, .Alone = true},
    DropFileFormat{.Name = "USERINFO.DAT", .ListedAt = 5, .Kind = kUserInfo,
                   .Read = ReadUserInfoAfterDoorSys, .Write = WriteUserInfo, .Alone = true},
    DropFileFormat{.Name = "GTUSER.BBS", .ListedAt = 8, .Kind = kGtUser, .Read = ReadGtUserAfterConfig},
    DropFileFormat{.Name = "TRIBBS.SYS", .ListedAt = 9, .Kind = kTriBbs, .Read = ReadTriBbs,
                   .Write = WriteTriBbs, .Alone = true, .Board = {.Bbs = 17, .Sysop = 18}},
    DropFileFormat{.Name = "DOOR32.SYS", .ListedAt = 10, .Kind = kDoor32Sys, .Read = ReadDoor32Sys,
                   .Write = WriteDoor32Sys, .Alone = true},
};
// clang-format on

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  // The size is tested first, since s.size() - n would wrap around for a string shorter than the
  // tail.
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

const DropFileFormat* ChooseDropFile(const std::string& upperPath) {
  for (const auto& f : kFormats) {
    if (f.Contains) {
      // "DORINFO1.DEF" is 12 characters long, so for such a file the window is exactly its name
      // and a directory called DORINFO cannot match.
      std::string last = upperPath.size() > 12 ? upperPath.substr(upperPath.size() - 12) : upperPath;
      if (last.find(f.Name) != std::string::npos) return &f;
    } else if (EndsWith(upperPath, f.Name)) {
      return &f;
    }
  }
  return nullptr;
}

const DropFileFormat* DropFileNamedAlone(const std::string& path) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is taken
  // as the name.
  std::string name = dos::UpperCase(path.substr(path.find_last_of('/') + 1));
  const DropFileFormat* f = ChooseDropFile(name);
  if (!f || !f->Alone) return nullptr;
  // ChooseDropFile tests only the ending and accepts "MYDOOR.SYS" as DOOR.SYS, so the full name is
  // compared here. The 12 characters are DORINFO, one for the x, and .DEF: 7 + 1 + 4.
  bool whole = f->Contains ? name.size() == 12 && name.starts_with(f->Name) && name.ends_with(".DEF")
                           : name == f->Name;
  return whole ? f : nullptr;
}

const DropFileFormat* FormatOfKind(DropFileKind kind) {
  for (const auto& f : kFormats) {
    // No two rows share a kind, so the first match is the only one; kNone has no row and gives
    // nullptr.
    if (f.Kind == kind) return &f;
  }
  return nullptr;
}

std::string ListedFormats() {
  std::vector<const DropFileFormat*> listed;
  for (const auto& f : kFormats) listed.push_back(&f);
  std::sort(listed.begin(), listed.end(),
            [](const DropFileFormat* a, const DropFileFormat* b) { return a->ListedAt < b->ListedAt; });
  std::string text;
  for (size_t i = 0; i < listed.size(); ++i) {
    // The separator goes before each name but the first. With ten formats, i = 5 gets a comma and
    // a line break, and i = 9 gets " or ". The last name is tested first, so it gets " or " even
    // where a line break would fall.
    if (i > 0) text += i + 1 == listed.size() ? " or " : i % 5 == 0 ? ",\r\n" : ", ";
    text += listed[i]->Listed ? listed[i]->Listed : listed[i]->Name;
  }
  return text;
}

}  // namespace dropfiles
