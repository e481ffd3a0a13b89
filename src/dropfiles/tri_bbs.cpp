/*
 * Turns the numbered lines of TRIBBS.SYS into caller and sysop fields of dc.rec, and back into
 * lines at exit. ReadTriBbs leaves the raw lines in dc.carried, from which TriBbsLines takes the
 * lines that rec has no field for. WriteTriBbs depends on that earlier read for both the lines and
 * the line end.
 */
#include "dropfiles/tri_bbs.h"

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kTriBbsLines = 18;
// Hosts today add lines after the 18 of the format (an alias on line 19);
// they are kept and go back as read.
constexpr size_t kKeptLines = 1000;

}  // namespace

void ReadTriBbs(DropContext& dc) {
  auto& rec = dc.rec;
  // Not trimmed: "0 " on the rate line is a rate, not a local caller.
  const auto& lines = ReadDropLines<TriBbsCarried>(dc, kTriBbsLocation, kKeptLines, false);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.UserRecNum = dos::IntOf(L(1));
  rec.UserName = L(2);
  size_t blank = rec.UserName.find(' ');
  // The first name is the part before the first blank; a name of one word leaves FirstName as it
  // was.
  if (blank != std::string::npos) rec.FirstName = rec.UserName.substr(0, blank);
  rec.Password = L(3);
  rec.SecLevel = dos::LongOf(L(4));
  rec.ExpertMode = dos::Trimmed(L(5));
  rec.AnsiMode = dos::Trimmed(L(6)) == "Y" ? -1 : 0;
  rec.TimeLeft = dos::IntOf(L(7));
  rec.HomePhone = L(8);
  rec.City = L(9);
  rec.NodeNum = dos::IntOf(L(11));
  rec.ComPort = dos::IntOf(L(12));
  rec.BaudRate = L(13) == "0" ? "LOCAL" : L(13);
  // Falls back on BaudRate, so it must follow the line above. With "0" on both lines both rates
  // are "LOCAL", and TriBbsLines writes "0" for each.
  rec.DteRate = L(14) == "0" ? rec.BaudRate : L(14);
  // Yes is -1 here, and TriBbsLines tests for that same -1; the SFDOORS.DAT and USERINFO.DAT code
  // uses 1.
  rec.ErrorCorrected = dos::Trimmed(L(16)) == "Y" ? -1 : 0;
  rec.SysopName = dos::Trimmed(L(18));
  blank = rec.SysopName.find(' ');
  // Splits at the first blank only: "ONE TWO THREE" gives "ONE" and "TWO THREE". Without a blank
  // neither part is set.
  if (blank != std::string::npos) {
    rec.SysopFirst = rec.SysopName.substr(0, blank);
    rec.SysopLast = rec.SysopName.substr(blank + 1);
  }

  // The values from here on do not come from the file; LastDate is a fixed date.
  rec.LocalDisplay = -1;
  SetLogonTimeNow(rec, dc.clock);
  rec.TimesOn = 1;
  rec.LastDate = "01-01-80";
}

std::vector<std::string> TriBbsLines(const CallerRecord& rec, const TriBbsCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  std::vector<std::string> out = {
      dos::DigitsOf(rec.UserRecNum),
      rec.UserName,
      rec.Password,
      dos::DigitsOf(rec.SecLevel),
      rec.ExpertMode,
      rec.AnsiMode == -1 ? "Y" : "N",
      dos::DigitsOf(rec.TimeRemaining),
      rec.HomePhone,
      rec.City,
      L(10),
      dos::DigitsOf(rec.NodeNum),
      dos::DigitsOf(rec.ComPort),
      rec.BaudRate == "LOCAL" ? "0" : rec.BaudRate,
      rec.DteRate == "LOCAL" ? "0" : rec.DteRate,
      L(15),
      rec.ErrorCorrected == -1 ? "Y" : "N",
      L(17),
      rec.SysopName,
  };
  for (size_t i = kTriBbsLines; i < kept.File.Lines.size(); ++i) out.push_back(kept.File.Lines[i]);
  return out;
}

void WriteTriBbs(DropContext& dc) {
  const auto& kept = CarriedAs<TriBbsCarried>(dc.carried);
  WriteTextLines(dc, TriBbsLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
