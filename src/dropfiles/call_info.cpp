/*
 * Turns the lines of the drop file into the caller record and, at exit, the record back into
 * lines. The writer fills what the record does not supply from the lines kept at reading, so it
 * needs ReadCallInfo to have run; without it CarriedAs supplies an empty set. The rate goes
 * through one table in both directions.
 */
#include "dropfiles/call_info.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kCallInfoLines = 36;

struct RateCode {
  std::string_view Code, BaudRate;
};

// clang-format off
constexpr std::array kRateCodes = {
    RateCode{"0", "2400"}, RateCode{"1", "300"},   RateCode{"2", "1200"},
    RateCode{"3", "9600"}, RateCode{"4", "19200"}, RateCode{"5", "LOCAL"},
};
// clang-format on

}  // namespace

std::string BaudRateOfCode(const std::string& code) {
  for (const auto& r : kRateCodes) {
    if (r.Code == code) return std::string(r.BaudRate);
  }
  return code;
}

std::string CodeOfBaudRate(const std::string& baudRate) {
  for (const auto& r : kRateCodes) {
    if (r.BaudRate == baudRate) return std::string(r.Code);
  }
  return baudRate;
}

void ReadCallInfo(DropContext& dc) {
  auto& rec = dc.rec;
  const auto& lines = ReadDropLines<CallInfoCarried>(dc, kCallInfoLocation, kCallInfoLines);
  auto L = [&](size_t i) -> const std::string& { return Slot(lines, i); };

  rec.UserName = L(1);
  rec.BaudRate = BaudRateOfCode(L(2));
  if (rec.BaudRate == "LOCAL") rec.LocalMode = 1;
  rec.City = L(3);
  rec.SecLevel = dos::LongOf(L(4));
  rec.TimeLeft = dos::IntOf(L(5));
  rec.GraphicsMode = L(6);
  rec.ColorMode = rec.GraphicsMode == "COLOR" ? -1 : 0;
  rec.Password = L(7);
  rec.UserRecNum = dos::IntOf(L(8));
  rec.TimeUsed = dos::IntOf(L(9));
  SetLogonTime(rec, LeadingHourMinute(L(11)));
  for (size_t i : {13u, 14u, 15u, 16u}) dos::LongOf(L(i));
  rec.HomePhone = L(17);
  rec.LastDate = L(18).substr(0, 8);
  for (char& c : rec.LastDate) {
    if (c == '/') c = '-';
  }
  rec.ExpertMode = L(19);
  rec.Protocol = L(20);
  rec.TimesOn = dos::IntOf(L(22));
  rec.PageLength = dos::IntOf(L(23));
  rec.Uploads = dos::LongOf(L(25));
  rec.Downloads = dos::LongOf(L(26));
  if (dos::UpperCase(L(28)) == "LOCAL") {
    rec.BaudRate = "LOCAL";
    rec.LocalMode = 1;
  }
  rec.ComPortName = L(29);
  rec.ComPort = PortNumberOf(rec.ComPortName, kCallInfoLocation);
  LocalWhenNoPort(rec);

  // Lines 31 to 36 came later; a file without them keeps the defaults.
  rec.NodeNum = 1;
  if (!L(31).empty()) rec.DteRate = L(31);
  if (L(33).find("MNP") != std::string::npos) rec.ErrorCorrected = -1;
  // A node of 0 or less becomes 1, and an empty line keeps the 1 set above.
  if (!L(35).empty()) rec.NodeNum = std::max<int16_t>(dos::IntOf(L(35)), 1);
  rec.LocalDisplay = -1;
}

std::vector<std::string> CallInfoLines(const CallerRecord& rec, const CallInfoCarried& kept) {
  auto L = [&](size_t i) -> const std::string& { return Slot(kept.File.Lines, i); };
  return {
      rec.UserName,
      CodeOfBaudRate(rec.BaudRate),
      rec.City,
      dos::DigitsOf(rec.SecLevel),
      dos::DigitsOf(rec.TimeRemaining),
      rec.GraphicsMode,
      rec.Password,
      dos::DigitsOf(rec.UserRecNum),
      dos::DigitsOf(rec.TimeUsed),
      L(10),
      L(11),
      L(12),
      LongLine(L(13)),
      LongLine(L(14)),
      LongLine(L(15)),
      LongLine(L(16)),
      rec.HomePhone,
      L(18),
      rec.ExpertMode,
      rec.Protocol,
      L(21),
      dos::DigitsOf(rec.TimesOn),
      dos::DigitsOf(rec.PageLength),
      L(24),
      dos::DigitsOf(rec.Uploads),
      dos::DigitsOf(rec.Downloads),
      L(27),
      L(28),
      rec.ComPortName,
      L(30),
      rec.DteRate,
      L(32),
      L(33),
      L(34),
      dos::DigitsOf(rec.NodeNum),
      L(36),
  };
}

void WriteCallInfo(DropContext& dc) {
  // The line end found at reading is used again.
  const auto& kept = CarriedAs<CallInfoCarried>(dc.carried);
  WriteTextLines(dc, CallInfoLines(dc.rec, kept), kept.File.LineEnd);
}

}  // namespace dropfiles
