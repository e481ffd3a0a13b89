#include "dropfiles/door32_sys.h"

#include <cmath>

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kDoor32Lines = 11;
constexpr size_t kTimeLine = 9;
// Lines a host adds after the 11 go back as read.
constexpr size_t kKeptLines = 1000;

// Line 1: 0 local, 1 serial, 2 telnet.
constexpr int16_t kLocalComm = 0;

// Line 9 may hold more than the record takes: one host writes the seconds
// left there, and a long allowance is then no reason to refuse the caller.
// The line then goes back as read.
constexpr double kMostMinutes = 32767;

// Emulation: 0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 the fullest graphics: from
// 1 up the terminal understands ANSI. Some hosts write the word instead.
bool AnsiEmulation(const std::string& line) {
  std::string word = dos::UpperCase(dos::Trimmed(line));
  if (word == "ANSI") return true;
  if (word == "ASCII") return false;
  double n = dos::NumberOf(word);  // any other number, however large, is plain text
  return n >= 1 && n <= 4 && n == static_cast<int>(n);
}

// Only digits name a descriptor: a host elsewhere writes its own kind of
// handle there (or -1 for none), and the line is then chosen as if the file
// named none.
int HandleOf(const std::string& line) {
  std::string t = dos::Trimmed(line);
  if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
  return static_cast<int>(dos::LongOf(t));
}

}  // namespace

void ReadDoor32Sys(DropContext& dc) {
  auto& rec = dc.rec;
  // Not trimmed, so every line but the time goes back byte for byte.
  const auto& lines = ReadDropLines<Door32SysCarried>(dc, kDoor32SysLocation, kKeptLines, false);
  auto& kept = std::get<Door32SysCarried>(dc.carried);
  auto L = [&](size_t i) { return dos::Trimmed(Slot(lines, i)); };

  int16_t commType = dos::IntOf(L(1));
  kept.Handle = HandleOf(L(2));
  if (commType == kLocalComm) {
    rec.ComPort = 0;
    rec.ComPortName = "COM0";
    rec.BaudRate = "LOCAL";
  } else {
    // Serial or telnet: a remote caller. A port of 1 lets the line be the
    // one the sysop or host names, else standard input and output (what a
    // telnet handle of -1 means).
    rec.ComPort = 1;
    rec.ComPortName = "COM1";
    rec.BaudRate = L(3);
  }
  rec.DteRate = rec.BaudRate;
  rec.UserRecNum = dos::IntOf(L(5));
  rec.UserName = L(6);
  rec.Alias = L(7);
  rec.SecLevel = dos::LongOf(L(8));
  if (std::abs(dos::NumberOf(L(9))) > kMostMinutes) {
    rec.TimeLeft = dos::NumberOf(L(9)) > 0 ? static_cast<int16_t>(kMostMinutes) : 0;
    kept.TimeKept = true;
  } else {
    rec.TimeLeft = dos::IntOf(L(9));
  }
  rec.GraphicsMode = L(10);
  rec.AnsiMode = rec.ColorMode = AnsiEmulation(L(10)) ? -1 : 0;
  rec.NodeNum = dos::IntOf(L(11));

  rec.LocalDisplay = -1;
  SetLogonTimeNow(rec, dc.clock);
  rec.TimesOn = 1;
  rec.LastDate = TodayDate(dc.clock);
}

std::vector<std::string> Door32SysLines(const CallerRecord& rec, const Door32SysCarried& kept) {
  std::vector<std::string> out = kept.File.Lines;
  if (out.size() < kDoor32Lines) out.resize(kDoor32Lines);
  if (!kept.TimeKept) out[kTimeLine - 1] = dos::DigitsOf(rec.TimeRemaining);
  return out;
}

void WriteDoor32Sys(DropContext& dc) {
  const auto& kept = CarriedAs<Door32SysCarried>(dc.carried);
  WriteTextLines(dc, Door32SysLines(dc.rec, kept), kept.File.LineEnd);
}

int Door32HandleOf(const Carried& carried) { return CarriedAs<Door32SysCarried>(carried).Handle; }

}  // namespace dropfiles
