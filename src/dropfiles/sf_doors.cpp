#include "dropfiles/sf_doors.h"

#include "dropfiles/conversions.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kSfDoorsLines = 33;

bool IsTrue(const std::string& line) { return UpperCase(line) == "TRUE"; }

}  // namespace

std::string LogonTimeOfSeconds(int32_t seconds) {
  return DigitsOf(seconds / 3600) + ":" + DigitsOf(seconds % 3600 / 60);
}

void ReadSfDoors(DropContext& dc) {
  auto& rec = dc.rec;
  rec.LocalDisplay = -1;
  rec.LastDate = TodayDate(dc.clock);
  SetLogonTimeNow(rec, dc.clock);
  rec.TimesOn = 1;
  const auto& lines = ReadDropLines(dc, kSfDoorsLocation, kSfDoorsLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.UserRecNum = IntOf(L(1));
  rec.UserName = L(2);
  rec.Password = L(3);
  rec.FirstName = L(4);
  rec.BaudRate = NumberOf(L(5)) != 0 ? L(5) : "LOCAL";
  rec.ComPort = IntOf(L(6));
  rec.TimeLeft = IntOf(L(7));
  LongOf(L(8));
  if (IsTrue(L(10))) {
    rec.AnsiMode = -1;
    rec.ColorMode = -1;
  }
  rec.SecLevel = LongOf(L(11));
  rec.Uploads = LongOf(L(12));
  rec.Downloads = LongOf(L(13));
  IntOf(L(14));
  // The LogonMinute stays the minute the file was read.
  rec.LogonTime = LogonTimeOfSeconds(LongOf(L(15)));
  // The extra time: hosts write it in seconds, and it goes back as read.
  LongOf(L(16));
  if (IsTrue(L(21))) rec.ErrorCorrected = 1;
  rec.NodeNum = IntOf(L(24));
  for (size_t i = 25; i <= 30; ++i) LongOf(L(i));
  rec.HomePhone = L(31);
  rec.City = L(32);
}

std::vector<std::string> SfDoorsLines(const CallerRecord& rec, const Carried& carried) {
  auto L = [&](size_t i) -> const std::string& { return Slot(carried.Lines, i); };
  std::vector<std::string> out = {
      DigitsOf(rec.UserRecNum),
      rec.UserName,
      rec.Password,
      rec.FirstName,
      rec.BaudRate == "LOCAL" ? "0" : rec.BaudRate,
      DigitsOf(rec.ComPort),
      DigitsOf(rec.TimeRemaining),
      LongLine(L(8)),
      L(9),
      L(10),
      DigitsOf(rec.SecLevel),
      DigitsOf(rec.Uploads),
      DigitsOf(rec.Downloads),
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
      DigitsOf(rec.NodeNum),
  };
  for (size_t i = 25; i <= 30; ++i) out.push_back(LongLine(L(i)));
  out.push_back(rec.HomePhone);
  out.push_back(rec.City);
  if (!L(33).empty()) out.push_back(L(33));
  return out;
}

void WriteSfDoors(DropContext& dc) {
  WriteTextLines(dc, SfDoorsLines(dc.rec, dc.carried));
}

}  // namespace dropfiles
