/*
 * Reads SFDOORS.DAT by line number into dc.rec and rebuilds it at exit. The lines as read stay in
 * dc.carried, and SfDoorsLines mixes them with the current fields: what the door may change comes
 * from rec, the rest from the kept lines. WriteSfDoors therefore needs an earlier ReadSfDoors on
 * the same context, and it reuses the line end found in the file.
 */
#include "dropfiles/sf_doors.h"

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kSfDoorsLines = 33;

bool IsTrue(const std::string& line) { return dos::UpperCase(line) == "TRUE"; }

}  // namespace

// Whole minutes only: 32759 is 9 hours and 359 seconds, so "9:5", and the last 59 seconds are
// dropped.
std::string LogonTimeOfSeconds(int32_t seconds) {
  return dos::DigitsOf(seconds / 3600) + ":" + dos::DigitsOf(seconds % 3600 / 60);
}

void ReadSfDoors(DropContext& dc) {
  auto& rec = dc.rec;
  // These four are not taken from the file, so they get fixed values or the current date and time.
  rec.LocalDisplay = -1;
  rec.LastDate = TodayDate(dc.clock);
  SetLogonTimeNow(rec, dc.clock);
  rec.TimesOn = 1;
  const auto& lines = ReadDropLines<SfDoorsCarried>(dc, kSfDoorsLocation, kSfDoorsLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.UserRecNum = dos::IntOf(L(1));
  rec.UserName = L(2);
  rec.Password = L(3);
  rec.FirstName = L(4);
  // Any line whose number is 0 becomes "LOCAL", which SfDoorsLines turns back into "0"; another
  // rate keeps its text as written.
  rec.BaudRate = dos::NumberOf(L(5)) != 0 ? L(5) : "LOCAL";
  rec.ComPort = dos::IntOf(L(6));
  rec.TimeLeft = dos::IntOf(L(7));
  dos::LongOf(L(8));
  if (IsTrue(L(10))) {
    rec.AnsiMode = -1;
    rec.ColorMode = -1;
  }
  rec.SecLevel = dos::LongOf(L(11));
  rec.Uploads = dos::LongOf(L(12));
  rec.Downloads = dos::LongOf(L(13));
  dos::IntOf(L(14));
  // The LogonMinute stays the minute the file was read.
  rec.LogonTime = LogonTimeOfSeconds(dos::LongOf(L(15)));
  // The extra time: hosts write it in seconds, and it goes back as read.
  dos::LongOf(L(16));
  if (IsTrue(L(21))) rec.ErrorCorrected = 1;
  rec.NodeNum = dos::IntOf(L(24));
  for (size_t i = 25; i <= 30; ++i) dos::LongOf(L(i));
  rec.HomePhone = L(31);
  rec.City = L(32);
}

std::vector<std::string> SfDoorsLines(const CallerRecord& rec, const SfDoorsCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  std::vector<std::string> out = {
      dos::DigitsOf(rec.UserRecNum),
      rec.UserName,
      rec.Password,
      rec.FirstName,
      rec.BaudRate == "LOCAL" ? "0" : rec.BaudRate,
      dos::DigitsOf(rec.ComPort),
      dos::DigitsOf(rec.TimeRemaining),
      LongLine(L(8)),
      L(9),
      L(10),
      dos::DigitsOf(rec.SecLevel),
      dos::DigitsOf(rec.Uploads),
      dos::DigitsOf(rec.Downloads),
      IntLine(L(14)),
      LongLine(L(15)),
      LongLine(L(16)),
      L(17),
      L(18),
      L(19),
      L(20),
      rec.ErrorCorrected == 1 ? "TRUE" : "FALSE",
      L(22),
      L(23),
      dos::DigitsOf(rec.NodeNum),
  };
  for (size_t i = 25; i <= 30; ++i) out.push_back(LongLine(L(i)));
  out.push_back(rec.HomePhone);
  out.push_back(rec.City);
  if (!L(33).empty()) out.push_back(L(33));
  return out;
}

void WriteSfDoors(DropContext& dc) {
  const auto& kept = CarriedAs<SfDoorsCarried>(dc.carried);
  WriteTextLines(dc, SfDoorsLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
