/*
 * Reads the drop file into the caller record and builds the lines that go back at exit. The node
 * comes from the file's name, and the logon time, date and call count are set without any line to
 * read them from. DorInfoLines takes the caller's values from the record and the others from the
 * lines ReadDorInfo left in dc.carried, so the reader must run before the writer.
 */
#include "dropfiles/dor_info.h"

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kDorInfoLines = 13;
constexpr size_t kNameLength = 12;  // "DORINFOx.DEF"
constexpr size_t kNodeAt = 7;       // the x, counted from 0

}  // namespace

int16_t NodeOfDorInfoName(const std::string& path) {
  // Only the last 12 characters count: "/bbs/DORINFO3.DEF" is cut to "DORINFO3.DEF", whose
  // character 7 is the "3".
  std::string name = path.size() > kNameLength ? path.substr(path.size() - kNameLength) : path;
  char x = name.size() > kNodeAt ? dos::UpperCase(name.substr(kNodeAt, 1))[0] : ' ';
  if (x >= '1' && x <= '9') return static_cast<int16_t>(x - '0');
  if (x == '0') return 10;
  if (x >= 'A' && x <= 'F') return static_cast<int16_t>(x - 'A' + 10);
  return 1;
}

void ReadDorInfo(DropContext& dc) {
  auto& rec = dc.rec;
  const auto& lines = ReadDropLines<DorInfoCarried>(dc, kDorInfoLocation, kDorInfoLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.ComPortName = L(4);
  // "38400 BAUD,N,8,1": the rate is the first word; a line without a blank
  // gives no rate.
  size_t blank = L(5).find(' ');
  if (blank != std::string::npos) rec.BaudRate = L(5).substr(0, blank);
  rec.ComPort = PortNumberOf(rec.ComPortName, kDorInfoLocation);
  if (rec.ComPort >= 1 && rec.ComPort <= 15) {
    rec.LocalMode = 0;
  } else {
    rec.LocalMode = 1;
    rec.ComPort = 0;
    rec.BaudRate = "LOCAL";
  }
  rec.FirstName = L(7);
  rec.LastName = L(8);
  rec.UserName = rec.FirstName + " " + rec.LastName;
  rec.City = L(9);
  rec.GraphicsMode = L(10);
  // Anything but "0" turns colour on, even an empty line.
  rec.ColorMode = rec.GraphicsMode == "0" ? 0 : -1;
  rec.SecLevel = dos::LongOf(L(11));
  rec.TimeLeft = dos::IntOf(L(12));

  rec.NodeNum = NodeOfDorInfoName(dos::UpperCase(dc.path));
  rec.LocalDisplay = -1;
  rec.DteRate = rec.BaudRate;
  SetLogonTimeNow(rec, dc.clock);
  rec.TimesOn = 1;
  rec.LastDate = "01-01-80";
}

std::vector<std::string> DorInfoLines(const CallerRecord& rec, const DorInfoCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  std::vector<std::string> out = {
      dos::Trimmed(L(1)),
      L(2),
      L(3),
      rec.LocalMode == 1 ? "COM0" : rec.ComPortName,
      L(5),
      L(6),
      rec.FirstName,
      rec.LastName,
      rec.City,
      rec.GraphicsMode,
      dos::TextOf(rec.SecLevel),
      dos::TextOf(rec.TimeRemaining),
  };
  if (!L(13).empty()) out.push_back(L(13));
  return out;
}

void WriteDorInfo(DropContext& dc) {
  const auto& kept = CarriedAs<DorInfoCarried>(dc.carried);
  WriteTextLines(dc, DorInfoLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
