#pragma once
// What each drop-file format keeps of its file, as read, for its own
// write-back: the values it only carries back, not the caller's. The reader
// fills its format's struct and the writer takes it.
#include <string>
#include <variant>

#include "dropfiles/formats.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {

// A text format rewritten from the caller record and its lines as read,
// which hold the values it carries.
template <DropFileKind Kind>
struct LinesCarried {
  TextLines File;  // slot i at File.Lines[i-1], with the line end the file had
};

using DoorSysCarried = LinesCarried<DropFileKind::kDoorSys>;
using CallInfoCarried = LinesCarried<DropFileKind::kCallInfo>;
using DorInfoCarried = LinesCarried<DropFileKind::kDorInfo>;
using SfDoorsCarried = LinesCarried<DropFileKind::kSfDoors>;
// USERINFO.DAT's own lines: the DOOR.SYS read before it goes back untouched.
using UserInfoCarried = LinesCarried<DropFileKind::kUserInfo>;
using TriBbsCarried = LinesCarried<DropFileKind::kTriBbs>;

struct Door32SysCarried {
  TextLines File;
  int Handle = -1;        // the descriptor line 2 names; -1 for none
  bool TimeKept = false;  // line 9 held more than the record takes: it goes back as read
};

struct PcboardSysCarried {
  std::string NodeRecord;   // PCBOARD.SYS as read, up to 128 bytes
  std::string Language;     // its 4 bytes at offset 80, as read
  std::string UsersRecord;  // the caller's users-file record as read, up to 400 bytes
};

struct UsersSysCarried {
  std::string Record;          // USERS.SYS as read: 258 bytes, or 285 with the alias
  std::string NodeRecordPath;  // the PCBOARD.SYS beside it, written back too
  std::string NodeRecord;      // that PCBOARD.SYS as read
  std::string UsersRecord;     // the caller's users-file record as read
};

// Nothing before a drop file is read, nor for GTUSER.BBS, which goes back
// untouched.
using Carried =
    std::variant<std::monostate, PcboardSysCarried, UsersSysCarried, DoorSysCarried, CallInfoCarried,
                 DorInfoCarried, SfDoorsCarried, UserInfoCarried, TriBbsCarried, Door32SysCarried>;

// What the reader kept, as this format's values; where it kept another
// format's, empty ones, which write what an empty file would give.
template <class Values>
const Values& CarriedAs(const Carried& carried) {
  static const Values kNone{};
  const Values* kept = std::get_if<Values>(&carried);
  return kept ? *kept : kNone;
}

// The lines a text format's reader kept; nullptr for the record formats and
// before any read.
const TextLines* CarriedLines(const Carried& carried);

}  // namespace dropfiles
