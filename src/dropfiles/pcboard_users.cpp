/*
 * Maps one fixed-length record of the users file to the caller's fields and back. ReadUsersRecord
 * fills dc.rec and hands the raw record to its caller, which keeps it; UsersRecordBytes later lays
 * the fields over that copy and leaves the writing to its caller. Both sides use the same offsets,
 * so a change to one needs the same change in the other.
 */
#include "dropfiles/pcboard_users.h"

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dropfiles/conversions.h"
#include "dropfiles/pcboard_io.h"

namespace dropfiles {
namespace {

// BASIC's LEFT$, RIGHT$ and MID$ (from 1): as much as the text holds.
std::string Left(const std::string& s, size_t n) { return s.substr(0, n); }
std::string Right(const std::string& s, size_t n) { return s.size() > n ? s.substr(s.size() - n) : s; }
std::string Mid(const std::string& s, size_t from1, size_t n) {
  return from1 - 1 < s.size() ? s.substr(from1 - 1, n) : std::string();
}

// What a blank date field reads as.
constexpr const char* kBlankLastDate = "--";

}  // namespace

// "250314" becomes "03-14-25". A blank field has no digits to pick, which leaves just the two
// dashes of kBlankLastDate.
std::string LastDateOfField(const std::string& field) {
  std::string t = dos::Trimmed(field);
  return Mid(t, 3, 2) + "-" + Right(t, 2) + "-" + Left(t, 2);
}

std::string FieldOfLastDate(const std::string& lastDate) {
  // A blank field goes back blank, not as dashes.
  if (lastDate == kBlankLastDate) return std::string(6, ' ');
  // "03-14-25" gives "25", "03" and "14", so "250314".
  return Right(lastDate, 2) + Left(lastDate, 2) + Mid(lastDate, 4, 2);
}

// Records count from 1: record 3 starts at byte 800. Record 0 would give -400, which is why
// ReadUsersRecord refuses numbers below 1 first.
int64_t UsersRecordOffset(int16_t userRecNum) {
  return (static_cast<int64_t>(userRecNum) - 1) * static_cast<int64_t>(kUsersRecordLength);
}

std::string ReadUsersRecord(DropContext& dc, bool allFields) {
  auto& rec = dc.rec;
  FileLength(rec.UsersFilePath);  // a missing users file is reported before the record number
  if (rec.UserRecNum <= 0) throw dos::RunError(dos::kBadRecordNumber);
  std::string asRead = ReadRecord(rec.UsersFilePath, UsersRecordOffset(rec.UserRecNum), kUsersRecordLength);
  RecordFields f(asRead, kUsersRecordLength);

  rec.LastDate = LastDateOfField(f.Text(87, 6));
  rec.ExpireDate = f.Text(185, 6);
  // UsersRecordBytes writes all the fields below whatever was asked for here, so a caller passing
  // false must fill them itself, as ReadUsersSys does.
  if (!allFields) return asRead;
  rec.City = dos::Trimmed(f.Text(25, 24));
  rec.DataPhone = dos::Trimmed(f.Text(61, 13));
  rec.HomePhone = dos::Trimmed(f.Text(74, 13));
  rec.ExpertMode = f.Text(98, 1);
  rec.Protocol = f.Text(99, 1);
  rec.SecLevel = f.Byte(107);
  rec.TimesOn = f.Int(108);
  rec.PageLength = f.Byte(110);
  rec.Uploads = f.Int(111);
  rec.Downloads = f.Int(113);
  rec.Comment = f.Text(123, 30);
  return asRead;
}

std::string UsersRecordBytes(const CallerRecord& rec, const std::string& asRead) {
  RecordFields f(asRead, kUsersRecordLength);
  f.PutText(25, 24, rec.City);
  f.PutText(61, 13, rec.DataPhone);
  f.PutText(74, 13, rec.HomePhone);
  f.PutText(87, 6, FieldOfLastDate(rec.LastDate));
  f.PutText(98, 1, rec.ExpertMode);
  f.PutText(99, 1, rec.Protocol);
  // Offset 101, the carried date field, stays as read.
  f.PutByte(107, ByteOf(rec.SecLevel));
  f.PutInt(108, rec.TimesOn);
  f.PutByte(110, ByteOf(rec.PageLength));
  // Low16 keeps the low bits instead of raising an error as ByteOf does: 65537 is stored as 1.
  f.PutInt(111, Low16(rec.Uploads));
  f.PutInt(113, Low16(rec.Downloads));
  f.PutText(123, 30, rec.Comment);
  f.PutText(185, 6, rec.ExpireDate);
  return f.Bytes();
}

}  // namespace dropfiles
