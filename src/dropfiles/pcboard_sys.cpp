/*
 * Takes the caller and node data out of PCBOARD.SYS into dc.rec and, at exit, puts the changed
 * fields back into the same bytes. ReadPcboardSys keeps the raw node and users records in
 * dc.carried, and WritePcboardSys builds on those copies, so bytes that no field covers go back as
 * read. It must therefore run after ReadPcboardSys on the same context. ReadNodeRecord and
 * PcboardSysBytes take no part in the users file.
 */
#include "dropfiles/pcboard_sys.h"

#include "dos/basic_text.h"
#include "dropfiles/pcboard_dat.h"
#include "dropfiles/pcboard_io.h"
#include "dropfiles/pcboard_users.h"

namespace dropfiles {
namespace {

// Only the exact two characters "-1" mean on; " 0", blanks or a field cut short by the file's end
// all give 0.
int16_t FlagOf(const std::string& twoBytes) { return twoBytes == "-1" ? -1 : 0; }

// -1 gives "-1", 0 gives " 0".
std::string FlagText(int16_t flag) { return dos::TextOf(flag); }

}  // namespace

std::string ReadNodeRecord(DropContext& dc, const std::string& path) {
  auto& rec = dc.rec;
  bool kind1 = dc.kind == DropFileKind::kPcboardSys;
  std::string asRead = ReadRecord(path, 0, kPcboardSysLength);
  RecordFields f(asRead, kPcboardSysLength);

  rec.BaudRate = dos::UpperCase(dos::Trimmed(f.Text(18, 5)));
  rec.DteRate = dos::Trimmed(f.Text(13, 5));
  // Checked before the other fields, so a blank rate leaves only the two rates changed in rec.
  if (rec.BaudRate.empty()) throw DropFileEnd{};

  rec.LocalDisplay = FlagOf(f.Text(0, 2));
  rec.PrinterOn = FlagOf(f.Text(2, 2));
  rec.PageBell = FlagOf(f.Text(4, 2));
  rec.CallerAlarm = FlagOf(f.Text(6, 2));
  rec.SysopNextFlag = dos::Trimmed(f.Text(8, 1));
  rec.ErrorCorrected = f.Text(9, 2) == "-1" ? 1 : 0;
  bool graphics = f.Text(11, 1) == "Y";
  rec.GraphicsMode = graphics ? "Y" : "N";
  rec.ColorMode = graphics ? -1 : 0;
  rec.UserRecNum = f.Int(23);
  rec.FirstName = dos::Trimmed(f.Text(25, 15));
  rec.LogonMinute = f.Int(52);
  rec.LogonTime = f.Text(56, 5);
  rec.TimeLeft = f.Int(109);
  rec.NodeNum = f.Byte(111);
  rec.ComPort = dos::IntOf(f.Text(125, 1));
  if (!kind1) return asRead;
  rec.Password = dos::Trimmed(f.Text(40, 12));
  rec.TimeUsed = f.Int(54);
  rec.UserName = dos::Trimmed(f.Text(84, 25));
  return asRead;
}

void ReadPcboardSys(DropContext& dc) {
  // Only a probe: a missing file is reported with this location before dc.carried is replaced.
  ReadDropFile(dc.path, kPcboardSysLocation);
  auto& kept = dc.carried.emplace<PcboardSysCarried>();
  kept.NodeRecord = ReadNodeRecord(dc, dc.path);
  kept.Language = RecordFields(kept.NodeRecord, kPcboardSysLength).Text(80, 4);
  ReadPcboardDat(dc);
  // Comes last because it needs UserRecNum, which ReadNodeRecord takes from offset 23.
  kept.UsersRecord = ReadUsersRecord(dc, true);
}

std::string PcboardSysBytes(const CallerRecord& rec, const std::string& asRead,
                            const std::optional<std::string>& language) {
  RecordFields f(asRead, kPcboardSysLength);
  f.PutText(0, 2, FlagText(rec.LocalDisplay));
  f.PutText(2, 2, FlagText(rec.PrinterOn));
  f.PutText(4, 2, FlagText(rec.PageBell));
  f.PutText(6, 2, FlagText(rec.CallerAlarm));
  // Offset 109 was read into TimeLeft but is written from TimeRemaining.
  f.PutInt(109, rec.TimeRemaining);
  f.PutInt(54, rec.TimeUsed);
  f.PutText(11, 1, rec.GraphicsMode);
  f.PutText(8, 1, rec.SysopNextFlag);
  if (language) f.PutText(80, 4, dos::Trimmed(*language));
  return f.Bytes();
}

void WritePcboardSys(DropContext& dc) {
  // Every byte is worked out before any is written: a value that does not
  // fit leaves all files as they were.
  const auto& kept = CarriedAs<PcboardSysCarried>(dc.carried);
  std::string users = UsersRecordBytes(dc.rec, kept.UsersRecord);
  std::string node = PcboardSysBytes(dc.rec, kept.NodeRecord, kept.Language);
  // The offset is worked out again from UserRecNum, so that number and UsersFilePath must still be
  // those the record was read with. If this write throws, PCBOARD.SYS is not touched.
  WriteRecordInPlace(dc.rec.UsersFilePath, UsersRecordOffset(dc.rec.UserRecNum), users);
  WriteDropRecordInPlace(dc, 0, node);
}

}  // namespace dropfiles
