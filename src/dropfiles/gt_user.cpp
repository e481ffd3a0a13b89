#include "dropfiles/gt_user.h"

#include <algorithm>
#include <array>

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dropfiles/drop_lines.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {
namespace {

constexpr int kMinutesPerDay = 1440;

// The blanks that end the words: b[0] to b[8]. The seventh is looked for from
// two past the sixth, so a blank right after the sixth does not count. A
// blank missing leaves a word without a start or an end.
std::array<size_t, 9> BlanksOf(const std::string& line) {
  std::array<size_t, 9> b{};
  size_t from = 0;
  for (size_t k = 0; k < b.size(); ++k) {
    if (k == 6) ++from;
    b[k] = from < line.size() ? line.find(' ', from) : std::string::npos;
    if (b[k] == std::string::npos) throw dos::RunError(dos::kIllegalFunctionCall, kGtUserLocation);
    from = b[k] + 1;
  }
  return b;
}

}  // namespace

int32_t SecLevelOfGtChar(unsigned char c) {
  if (c >= '0' && c <= '9') return 110 - c;
  if (c >= 'A' && c <= 'Z') return 117 - c;
  if (c >= 'a' && c <= 'z') return 123 - c;
  return 63;
}

void ReadGtUserAfterConfig(DropContext& dc) {
  auto& rec = dc.rec;
  const auto& config = dc.configLines;
  if (config.size() >= 5) {
    rec.ComPortName = config[4];
    rec.ComPort = dos::IntOf(config[4]);
  }
  if (config.size() >= 6) rec.NodeNum = dos::IntOf(config[5]);
  if (rec.ComPort < 1) rec.ComPort = 1;
  if (rec.NodeNum < 1) rec.NodeNum = 1;
  ReadGtUser(dc);
}

void ReadGtUser(DropContext& dc) {
  auto& rec = dc.rec;
  ReadDropFile(dc.path, kGtUserLocation);
  TextLines file = ReadTextLines(dc.path, 1);
  if (file.Lines.empty()) throw dos::RunError(dos::kInputPastEnd, kGtUserLocation);
  const std::string& line = file.Lines[0];
  if (line.empty()) throw dos::RunError(dos::kIllegalFunctionCall, kGtUserLocation);

  rec.SecLevel = SecLevelOfGtChar(static_cast<unsigned char>(line[0]));
  std::array<size_t, 9> b = BlanksOf(line);
  auto word = [&](size_t k) { return dos::Trimmed(line.substr(b[k - 1], b[k] - b[k - 1])); };

  rec.FirstName = word(1);
  rec.LastName = word(2) == ";" ? " " : word(2);
  rec.UserName = rec.FirstName + " " + rec.LastName;
  std::string rate = word(4);
  size_t comma = rate.find(',');
  if (comma != std::string::npos) {
    rec.DteRate = dos::LeftTrimmed(rate.substr(0, comma));
    rec.BaudRate = dos::RightTrimmed(rate.substr(comma + 1));
  } else {
    rec.BaudRate = rate;
  }
  if (rate.find("LOCAL") != std::string::npos) {
    rec.BaudRate = "LOCAL";
    rec.LocalMode = 1;
  }
  if (word(5) == "ANSI") rec.ColorMode = -1;
  rec.LastDate = word(6);

  SetLogonTime(rec, line.substr(line.size() - std::min<size_t>(line.size(), 5)));
  // A call that began before midnight has used the minutes up to it too.
  int elapsed = MinuteOfDay(dc.clock) - rec.LogonMinute;
  if (elapsed < 0) elapsed += kMinutesPerDay;
  int16_t allowed = dos::IntOf(word(7));
  int16_t left = dos::IntOf(word(8));
  rec.TimeLeft = dos::RoundToInt(static_cast<double>(allowed > left ? left : allowed) - elapsed);
  rec.LocalDisplay = -1;
}

}  // namespace dropfiles
