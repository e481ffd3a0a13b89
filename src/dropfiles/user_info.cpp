/*
 * Fills dc.rec from two files in a fixed order, DOOR.SYS and then USERINFO.DAT, so that the second
 * overrides the first. Only the lines of USERINFO.DAT stay in dc.carried, and UserInfoLines
 * combines them with the current fields for the write-back. WriteUserInfo thus needs ReadUserInfo
 * to have run on the same context.
 */
#include "dropfiles/user_info.h"

#include <algorithm>

#include "dos/basic_text.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kUserInfoLines = 19;
constexpr size_t kNameLength = 12;  // "USERINFO.DAT"

}  // namespace

std::string DoorSysBeside(const std::string& userInfoPath) {
  // Cuts the file name off by its length, not by looking for a separator: "/bbs/USERINFO.DAT"
  // leaves "/bbs/". The min keeps a path shorter than the name from wrapping below zero; it leaves
  // an empty directory.
  std::string dir = userInfoPath.substr(0, userInfoPath.size() - std::min(userInfoPath.size(), kNameLength));
  return SiblingPath(dir, "DOOR.SYS");
}

void ReadUserInfoAfterDoorSys(DropContext& dc) {
  // DOOR.SYS goes back untouched: what its reader keeps for a write-back
  // is dropped.
  Carried doorSysLines;
  // Works on the same caller record but has its own path, kind and carried lines, so dc.carried is
  // left for ReadUserInfo.
  DropContext doorSys{.rec = dc.rec,
                      .carried = doorSysLines,
                      .clock = dc.clock,
                      .env = dc.env,
                      .configLines = dc.configLines,
                      .path = DoorSysBeside(dc.path),
                      .kind = DropFileKind::kDoorSys};
  ReadDoorSys(doorSys);
  ReadUserInfo(dc);
}

void ReadUserInfo(DropContext& dc) {
  auto& rec = dc.rec;
  const auto& lines = ReadDropLines<UserInfoCarried>(dc, kUserInfoLocation, kUserInfoLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.UserName = L(1);
  rec.BaudRate = L(2);
  // Set in both cases, so a value from DOOR.SYS does not survive a line other than "Y".
  rec.ErrorCorrected = L(5) == "Y" ? 1 : 0;
  SetLogonTime(rec, LeadingHourMinute(L(6)));
  rec.TimeLeft = dos::IntOf(L(8));
  for (size_t i : {10u, 11u, 13u}) dos::IntOf(L(i));
  rec.Alias = L(15);
  for (size_t i : {17u, 18u}) dos::LongOf(L(i));
}

std::vector<std::string> UserInfoLines(const CallerRecord& rec, const UserInfoCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  return {
      rec.UserName,
      rec.BaudRate,
      L(3),
      L(4),
      rec.ErrorCorrected == 1 ? "Y" : "N",
      L(6),
      L(7),
      dos::DigitsOf(rec.TimeRemaining),
      L(9),
      IntLine(L(10)),
      IntLine(L(11)),
      L(12),
      IntLine(L(13)),
      L(14),
      rec.Alias,
      L(16),
      LongLine(L(17)),
      LongLine(L(18)),
      dos::Trimmed(L(19)),
  };
}

void WriteUserInfo(DropContext& dc) {
  const auto& kept = CarriedAs<UserInfoCarried>(dc.carried);
  WriteTextLines(dc, UserInfoLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
