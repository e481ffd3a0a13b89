#include "dropfiles/users_sys.h"

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

#include <algorithm>

#include "dropfiles/conversions.h"
#include "dropfiles/pcboard_dat.h"
#include "dropfiles/pcboard_io.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/pcboard_users.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kUsersSysNameLength = 9;  // "USERS.SYS"

// Days before each month, without a leap day.
constexpr int32_t kDaysBefore[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

std::string NodeRecordPath(const std::string& usersSysPath) {
  size_t keep = usersSysPath.size() > kUsersSysNameLength ? usersSysPath.size() - kUsersSysNameLength : 0;
  return SiblingPath(usersSysPath.substr(0, keep), "PCBOARD.SYS");
}

// The alias is there only when the file holds the whole longer record.
bool HoldsAlias(const std::string& asRead) { return asRead.size() == kUsersSysLong; }

}  // namespace

int32_t DayNumber(int32_t year, int32_t month, int32_t day) {
  int32_t a = year * 36525;
  int32_t b = (a - 69397500) / 100;
  int32_t c = b + day;
  return c + (month >= 1 && month <= 12 ? kDaysBefore[month] : 0);
}

int32_t DayNumberOf(const std::string& yymmdd) {
  auto part = [&](size_t at) { return at < yymmdd.size() ? dos::IntOf(yymmdd.substr(at, 2)) : int16_t{0}; };
  // Two-digit years below 80 are this century's: an expiry in 2025 must not
  // go back as one in 1925. A blank or zero date (no expiry) stays day 0.
  int32_t yy = part(0), mm = part(2), dd = part(4);
  bool realDate = mm >= 1 && mm <= 12 && dd >= 1;
  return DayNumber(yy + (realDate && yy >= 0 && yy < 80 ? 2000 : 1900), mm, dd);
}

void ReadUsersSys(DropContext& dc) {
  auto& rec = dc.rec;
  auto& kept = dc.carried.emplace<UsersSysCarried>();
  kept.NodeRecordPath = NodeRecordPath(dc.path);
  if (FileLength(kept.NodeRecordPath) < static_cast<int64_t>(kPcboardSysLength)) {
    throw DropFileEnd{"Error reading PCBOARD.SYS"};
  }
  kept.NodeRecord = ReadNodeRecord(dc, kept.NodeRecordPath);
  ReadPcboardDat(dc);
  kept.UsersRecord = ReadUsersRecord(dc, false);

  std::string asRead = ReadRecord(dc.path, 0, kUsersSysLong);
  int16_t usersSysVersion = RecordFields(asRead, kUsersSysLong).Int(0);
  if (usersSysVersion < kUsersSysLongVersion) asRead.resize(std::min(asRead.size(), kUsersSysShort));
  kept.Record = asRead;
  RecordFields f(asRead, kUsersSysLong);

  rec.UserName = NulFreeTrimmed(f.Text(40, 26));
  rec.City = NulFreeTrimmed(f.Text(66, 25));
  rec.Password = NulFreeTrimmed(f.Text(91, 13));
  // The phones are C strings too: their NUL padding must not reach the
  // blank-padded users file.
  rec.DataPhone = NulFreeTrimmed(f.Text(104, 14));
  rec.HomePhone = NulFreeTrimmed(f.Text(118, 14));
  rec.ExpertMode = f.Byte(140) == 1 ? "Y" : "N";
  rec.Protocol = f.Text(141, 1);
  rec.SecLevel = f.Int(145);
  rec.TimesOn = f.Int(147);
  rec.PageLength = f.Byte(149);
  rec.Uploads = f.Int(150);
  rec.Downloads = f.Int(152);
  rec.Comment = NulFreeTrimmed(f.Text(158, 31));
  if (HoldsAlias(asRead)) rec.Alias = f.Text(258, 1) == "0" ? "" : NulFreeTrimmed(f.Text(259, 26));
}

std::string UsersSysBytes(const CallerRecord& rec, const std::string& asRead, const std::string& hourMinute) {
  RecordFields f(asRead, kUsersSysLong);
  f.PutByte(39, 1);
  f.PutText(134, 6, hourMinute + " ");
  f.PutText(141, 1, rec.Protocol);
  f.PutInt(145, Low16(rec.SecLevel));
  f.PutByte(149, ByteOf(rec.PageLength));
  f.PutInt(150, Low16(rec.Uploads));
  f.PutInt(152, Low16(rec.Downloads));
  f.PutInt(222, Low16(DayNumberOf(rec.ExpireDate)));
  if (HoldsAlias(asRead)) f.PutText(259, 26, rec.Alias);
  return f.Bytes();
}

void WriteUsersSys(DropContext& dc) {
  // Every byte is worked out before any is written: a value that does not
  // fit leaves all files as they were.
  const auto& kept = CarriedAs<UsersSysCarried>(dc.carried);
  std::string users = UsersRecordBytes(dc.rec, kept.UsersRecord);
  std::string node = PcboardSysBytes(dc.rec, kept.NodeRecord, std::nullopt);
  std::string usersSys = UsersSysBytes(dc.rec, kept.Record, CurrentHourMinute(dc.clock));
  WriteRecordInPlace(dc.rec.UsersFilePath, UsersRecordOffset(dc.rec.UserRecNum), users);
  WriteRecordInPlace(kept.NodeRecordPath, 0, node);
  WriteDropRecordInPlace(dc, 0, usersSys);
}

}  // namespace dropfiles
