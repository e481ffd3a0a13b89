/*
 * Turns the lines of the drop file into the caller record and, at exit, builds the lines that go
 * back. ReadDoorSys leaves the lines it read in dc.carried, so it has to run before WriteDoorSys,
 * which takes them from there. DoorSysLines then merges the two sources: lines with a value in the
 * record mostly come from the record, and the rest come from the carried copy. Line numbers count
 * from 1 throughout.
 */
#include "dropfiles/door_sys.h"

#include <algorithm>

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dropfiles/drop_lines.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kDoorSysLines = 52;

// Flags are -1 for yes and 0 for no. The comparison is exact, so a lower-case "y" counts as no.
int16_t YesFlag(const std::string& line) { return line == "Y" ? -1 : 0; }
std::string YesText(int16_t flag) { return flag == -1 ? "Y" : "N"; }

}  // namespace

void ReadDoorSys(DropContext& dc) {
  auto& rec = dc.rec;
  const auto& lines = ReadDropLines<DoorSysCarried>(dc, kDoorSysLocation, kDoorSysLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  // PortNumberOf drops the first three characters, so the word LOCAL is swapped for a name that
  // has a digit after them.
  rec.ComPortName = dos::UpperCase(L(1)) == "LOCAL" ? "COM0:" : L(1);
  rec.BaudRate = L(2);
  rec.ComPort = PortNumberOf(rec.ComPortName, kDoorSysLocation);
  LocalWhenNoPort(rec);
  dos::IntOf(L(3));  // carried; a number too large for its line is still an error
  rec.NodeNum = dos::IntOf(L(4));
  rec.DteRate = L(5);
  rec.LocalDisplay = YesFlag(L(6));
  rec.PrinterOn = YesFlag(L(7));
  rec.PageBell = YesFlag(L(8));
  rec.CallerAlarm = YesFlag(L(9));
  rec.UserName = L(10);
  rec.City = L(11);
  rec.HomePhone = L(12);
  rec.DataPhone = L(13);
  rec.Password = L(14);
  rec.SecLevel = dos::LongOf(L(15));
  rec.TimesOn = dos::IntOf(L(16));
  const std::string& d = L(17);
  // Joins characters 1-2, 4-5 and the last two, so "12/31/1999" becomes "12-31-99". The size tests
  // keep substr in range on short text, and an empty line gives "--".
  rec.LastDate = d.substr(0, 2) + "-" + (d.size() > 3 ? d.substr(3, 2) : "") + "-" +
                 (d.size() >= 2 ? d.substr(d.size() - 2) : d);
  rec.TimeLeft = dos::IntOf(L(19));
  rec.GraphicsMode = dos::UpperCase(L(20));
  rec.ColorMode = (rec.GraphicsMode == "GR" || rec.GraphicsMode == "RIP") ? -1 : 0;
  // A caller with colour has an ANSI terminal: give them the door's layout.
  rec.AnsiMode = rec.ColorMode;
  rec.PageLength = dos::IntOf(L(21));
  rec.ExpertMode = L(22);
  rec.ExpireDate = L(25);
  rec.UserRecNum = dos::IntOf(L(26));
  rec.Protocol = L(27);
  rec.Uploads = dos::LongOf(L(28));
  rec.Downloads = dos::LongOf(L(29));
  dos::LongOf(L(30));
  dos::LongOf(L(31));
  rec.Alias = L(36);
  rec.ErrorCorrected = L(38) == "Y" ? 1 : 0;
  dos::IntOf(L(41));
  dos::IntOf(L(42));
  if (!L(44).empty()) SetLogonTime(rec, L(44));
  for (size_t i : {46u, 47u, 48u, 49u, 52u}) dos::LongOf(L(i));
  rec.Comment = L(50);
  dos::IntOf(L(51));
  if (rec.LogonTime.empty()) SetLogonTimeNow(rec, dc.clock);
}

std::vector<std::string> DoorSysLines(const CallerRecord& rec, const DoorSysCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  std::vector<std::string> out = {
      rec.ComPortName,
      L(2),
      IntLine(L(3)),
      dos::DigitsOf(rec.NodeNum),
      rec.DteRate,
      YesText(rec.LocalDisplay),
      YesText(rec.PrinterOn),
      YesText(rec.PageBell),
      YesText(rec.CallerAlarm),
      rec.UserName,
      rec.City,
      rec.HomePhone,
      rec.DataPhone,
      rec.Password,
      dos::DigitsOf(rec.SecLevel),
      dos::DigitsOf(rec.TimesOn),
      rec.LastDate,
      L(18),
      dos::DigitsOf(rec.TimeRemaining),
      rec.GraphicsMode,
      dos::DigitsOf(rec.PageLength),
      rec.ExpertMode,
      L(23),
      dos::LeftTrimmed(L(24)),
      rec.ExpireDate,
      dos::DigitsOf(rec.UserRecNum),
      rec.Protocol,
      dos::DigitsOf(rec.Uploads),
      dos::DigitsOf(rec.Downloads),
      LongLine(L(30)),
      LongLine(L(31)),
      L(32),
  };
  // Lines 33 and 34 present: the whole file, as the format has it. A host
  // may leave either empty in a longer file; that file goes back with as
  // many lines as it had, its empty lines empty, since stopping there would
  // drop the lines after them.
  bool whole = !L(33).empty() && !L(34).empty();
  size_t read = std::min(kept.File.Lines.size(), kDoorSysLines);
  size_t last = whole ? kDoorSysLines : std::max(read, L(33).empty() ? size_t{32} : size_t{33});
  for (size_t i = 33; i <= last; ++i) {
    if (!whole && L(i).empty()) {
      out.push_back("");
      continue;
    }
    switch (i) {
      case 36: out.push_back(rec.Alias); break;
      case 38: out.push_back(rec.ErrorCorrected == 1 ? "Y" : "N"); break;
      case 41:
      case 42:
      case 51: out.push_back(IntLine(L(i))); break;
      case 44: out.push_back(rec.LogonTime); break;
      case 46:
      case 47:
      case 48:
      case 49:
      case 52: out.push_back(LongLine(L(i))); break;
      case 50: out.push_back(rec.Comment); break;
      default: out.push_back(L(i));
    }
  }
  return out;
}

void WriteDoorSys(DropContext& dc) {
  const auto& kept = CarriedAs<DoorSysCarried>(dc.carried);
  WriteTextLines(dc, DoorSysLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
