/*
 * Checks the two-row status bar on rows 24 and 25. StatusLine takes the time from the clock, works
 * out the time fields of the caller record, and draws the bar only when the local display is on
 * and someone sees the console. A rendered console turns what was written into cells, so text,
 * colour and cursor can be compared at fixed columns. Row24 and Row25 repeat the values Bar puts
 * in the record, so a change to one needs the other.
 */
#include "framework/status_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "dos/fake_clock.h"
#include "dropfiles/formats.h"
#include "fakes/door_rig.h"
#include "fakes/rendered_console.h"
#include "framework/door_print.h"
#include "framework/status_bar.h"

namespace framework {
namespace {

// An 80-column row of blanks with each text placed at its column.
std::string Placed(std::vector<std::pair<int, std::string>> pieces) {
  // Later pieces overwrite earlier ones, and no piece may start or run past column 80, or the row
  // would grow beyond 80.
  std::string row(80, ' ');
  for (const auto& [col, text] : pieces) row.replace(static_cast<size_t>(col - 1), text.size(), text);
  return row;
}

// The defaults give the times the rows expect: 14:05 less the 13:50 logon is 15 minutes used, and
// 60 minutes left less the 5 since 14:00 is 55 remaining.
struct Bar : fakes::DoorRig<fakes::RenderedConsole> {
  // The sysop's own LOCAL visit on node 7, the door started at 14:00 and
  // drawn at 14:05.
  Bar() {
    clock.now = {2024, 3, 9, 14, 5, 30, 0};
    session.DoorName = "Quote Of The Day";
    session.DoorVersion = "v1.0";
    auto& r = session.Record;
    r.NodeNum = 7;
    r.BaudRate = "LOCAL";
    r.LocalMode = 1;
    r.UserName = "SysOp";
    r.LogonTime = "13:50";
    r.LogonMinute = 13 * 60 + 50;
    r.DoorStartMinute = 14 * 60;
    r.TimeLeft = 60;
    r.LastDate = "030924";
    r.SecLevel = 110;
    r.TimesOn = 5;
    r.Uploads = 3;
    r.Downloads = 12;
    r.AnsiMode = -1;
    r.LocalDisplay = -1;
  }
};

// set changes a fresh Bar before it is drawn; a row it does not affect is expected as kRow24 or
// kRow25.
struct BarCase {
  const char* name;
  std::function<void(Bar&)> set;
  std::string row24, row25;
};

// Row 24: node and name from column 1, the door name, TimeUsed, the logon
// time (with the sysop's flag before it when given).
std::string Row24(const std::string& left, int doorCol = 29, int usedCol = 71,
                  const std::string& used = " 15", const std::string& flag = "") {
  // The left text goes first so that a name reaching column 80 is covered by the time used and the
  // logon time.
  std::vector<std::pair<int, std::string>> pieces = {{1, left}, {usedCol, used}, {75, "13:50"}};
  // A doorCol of 81 means the name leaves the door name no room.
  if (doorCol <= 80) pieces.push_back({doorCol, "Quote Of The Dayv1.0"});
  if (!flag.empty()) pieces.push_back({74, flag});
  return Placed(pieces);
}

// Row 25, with what follows "Times On=" and TimeRemaining from its column.
std::string Row25(const std::string& timesOn = " 5 ", int remainingCol = 71,
                  const std::string& remaining = " 55", const char* ansi = "G") {
  // Up:Dn follows Times On directly and moves right as that value widens, while HOME=Help and the
  // clock keep their columns. The clock is placed last, so it covers column 75 of an overlong time
  // remaining.
  return Placed({{1, ansi},
                 {3, "(030924)"},
                 {15, "Sec(0)=110"},
                 {27, "Times On=" + timesOn + "  Up:Dn=3:12"},
                 {60, "HOME=Help"},
                 {remainingCol, remaining},
                 {75, "14:05"}});
}

// Must stand above kCases, whose entries copy both rows while the file's globals are set up in
// order.
const std::string kRow24 = Row24("7 (LOCAL) SysOp");
const std::string kRow25 = Row25();

// Turns the Bar into a remote call on a two-digit node, which leaves no space before the bracket.
// LocalMode 0 matters: the E after the speed needs a remote line as well as corrected set.
void Remote(Bar& b, const char* baud, int corrected) {
  auto& r = b.session.Record;
  r.NodeNum = 12;
  r.BaudRate = baud;
  r.LocalMode = 0;
  r.ErrorCorrected = static_cast<int16_t>(corrected);
  b.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kDoorSys);
}

void SetTimesOn(Bar& b, int n) { b.session.Record.TimesOn = static_cast<int16_t>(n); }

// clang-format off
const BarCase kCases[] = {
    {"node 7 is followed by a space", [](Bar&) {}, kRow24, kRow25},
    {"node 12, error-corrected remote line",
     [](Bar& b) {
       Remote(b, "28800", 1);
       b.session.Record.UserName = "Jane Caller";
     },
     Row24("12(28800E) Jane Caller"), kRow25},
    {"the E only for a remote line", [](Bar& b) { b.session.Record.ErrorCorrected = 1; }, kRow24,
     kRow25},
    {"a name ending just before the centre keeps the door name centred",
     [](Bar& b) { b.session.Record.UserName = "Eighteen Char Name"; },  // ends at 28
     Row24("7 (LOCAL) Eighteen Char Name"), kRow25},
    {"a longer name pushes the door name two columns after it",
     [](Bar& b) {
       Remote(b, "2400", 0);
       b.session.Record.UserName = "Bartholomew Fitzgerald-Smythe";  // ends at 38
     },
     Row24("12(2400) Bartholomew Fitzgerald-Smythe", 41), kRow25},
    {"a name of hundreds of characters is cut at column 80",
     [](Bar& b) { b.session.Record.UserName = std::string(300, 'n'); },
     Row24("7 (LOCAL) " + std::string(70, 'n'), 81), kRow25},
    {"TimeUsed 999 ends at column 73",
     [](Bar& b) { b.session.Record.LogonMinute = 14 * 60 + 5 - 999; },
     Row24("7 (LOCAL) SysOp", 29, 71, "999"), kRow25},
    {"TimeUsed 1000 starts at column 70",
     [](Bar& b) { b.session.Record.LogonMinute = 14 * 60 + 5 - 1000; },
     Row24("7 (LOCAL) SysOp", 29, 70, "1000"), kRow25},
    {"TimesOn 42", [](Bar& b) { SetTimesOn(b, 42); }, kRow24, Row25("42")},
    {"TimesOn 123", [](Bar& b) { SetTimesOn(b, 123); }, kRow24, Row25("123")},
    {"TimesOn 1234", [](Bar& b) { SetTimesOn(b, 1234); }, kRow24, Row25("1,234")},
    {"TimesOn 12345", [](Bar& b) { SetTimesOn(b, 12345); }, kRow24, Row25("12,345")},
    {"TimesOn -3", [](Bar& b) { SetTimesOn(b, -3); }, kRow24, Row25("-3 ")},
    {"TimeRemaining 1000 starts at column 70",
     [](Bar& b) { b.session.Record.TimeLeft = 1005; }, kRow24, Row25(" 5 ", 70, "1000")},
    // "%12345" from column 70; the clock, drawn after it, covers the last digit.
    {"a five-digit TimeRemaining overflows its picture",
     [](Bar& b) { b.session.Record.TimeLeft = 12350; }, kRow24, Row25(" 5 ", 70, "%1234")},
    {"no ANSI shows A", [](Bar& b) { b.session.Record.AnsiMode = 0; }, kRow24,
     Row25(" 5 ", 71, " 55", "A")},
    {"the sysop's next flag for PCBoard files",
     [](Bar& b) {
       Remote(b, "9600", 0);
       // Set after Remote, which puts kDoorSys in DropFile.
       b.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kPcboardSys);
       b.session.Record.SysopNextFlag = "N";
     },
     Row24("12(9600) SysOp", 29, 71, " 15", "N"), kRow25},
    {"no flag for other drop files",
     [](Bar& b) {
       Remote(b, "9600", 0);
       b.session.Record.SysopNextFlag = "N";
     },
     Row24("12(9600) SysOp"), kRow25},
};
// clang-format on

TEST(StatusBar, LaysOutEveryItemAtItsColumn) {
  for (const BarCase& c : kCases) {
    Bar b;
    c.set(b);
    StatusLine(b.door);
    EXPECT_EQ(b.con.Text(24, 1, 80), c.row24) << c.name;
    EXPECT_EQ(b.con.Text(25, 1, 80), c.row25) << c.name;
  }
}

// Fg and Bg return one hex digit per column: E is yellow, 4 red, 0 black and 7 light grey.
TEST(StatusBar, ColoursOfTheItems) {
  Bar b;
  StatusLine(b.door);
  // Node 7 and its space yellow on red; everything else black on light grey.
  EXPECT_EQ(b.con.Fg(24, 1, 80), "EE" + std::string(78, '0'));
  EXPECT_EQ(b.con.Bg(24, 1, 80), "44" + std::string(78, '7'));
  EXPECT_EQ(b.con.Fg(25, 1, 80), std::string(80, '0'));
  EXPECT_EQ(b.con.Bg(25, 1, 80), std::string(80, '7'));
  for (int col = 1; col <= 80; ++col) {
    EXPECT_FALSE(b.con.screen.At(24, col).blink) << col;
    EXPECT_FALSE(b.con.screen.At(25, col).blink) << col;
  }

  Bar twelve;
  twelve.session.Record.NodeNum = 12;
  StatusLine(twelve.door);
  // Both digits are on red and column 3, the bracket, is already grey: with two digits no coloured
  // space follows.
  EXPECT_EQ(twelve.con.Bg(24, 1, 3), "447");

  Bar pcboard;
  pcboard.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kUsersSys);
  pcboard.session.Record.SysopNextFlag = "N";
  StatusLine(pcboard.door);
  vt::Cell flag = pcboard.con.screen.At(24, 74);
  EXPECT_EQ(flag.text, "N");
  EXPECT_TRUE(flag.blink);
  EXPECT_EQ(flag.fg, 0);
  EXPECT_EQ(flag.bg, 7);
  EXPECT_FALSE(pcboard.con.screen.At(24, 75).blink);
}

// The name starts at column 11, after the ten characters of "7 (LOCAL) ". Its 14 bytes fill 14
// cells, ESC as a left arrow rather than the < GlyphText gives. The text kept on row 1 and the
// zero bell count show that neither the clear-screen sequence nor BEL was acted on.
TEST(StatusBar, ControlBytesInTheNameAreGlyphsNotCommands) {
  Bar b;
  b.con.Write("kept");
  b.session.Record.UserName = "Bad\x1b[2J\x07Name\r\n";
  StatusLine(b.door);
  EXPECT_EQ(b.con.Text(24, 11, 14), "Bad\u2190[2J\u2022Name\u266A\u25D9");
  EXPECT_EQ(b.con.Text(1, 1, 4), "kept");
  EXPECT_EQ(b.con.screen.Bells(), 0);
  EXPECT_EQ(b.con.Text(25, 60, 9), "HOME=Help");
}

TEST(StatusBar, LocalScrollingNeverTouchesTheBarAndTheCursorComesBack) {
  Bar b;
  b.screen.CursorRow = 5;
  b.screen.CursorCol = 9;
  StatusLine(b.door);
  // StatusLine leaves the cursor where the shared screen state has it, not at the end of the bar.
  EXPECT_EQ(b.con.screen.Cursor().row, 5);
  EXPECT_EQ(b.con.screen.Cursor().col, 9);
  EXPECT_TRUE(b.con.screen.CursorVisible());
  b.con.Write("x");
  EXPECT_EQ(b.con.screen.At(5, 9).fg, 15);
  EXPECT_EQ(b.con.screen.At(5, 9).bg, 0);

  // Forty lines from row 5 run well past row 23, the last above the bar, so the text must scroll
  // there without moving rows 24 and 25.
  for (int i = 0; i < 40; ++i) b.con.Write("line " + std::to_string(i) + "\r\n");
  b.con.Write(std::string(200, 'w'));  // wrapping at column 80 scrolls too
  EXPECT_EQ(b.con.Text(24, 1, 80), kRow24);
  EXPECT_EQ(b.con.Text(25, 1, 80), kRow25);
  EXPECT_EQ(b.con.Bg(24, 1, 3), "447");
}

TEST(StatusBar, DoorClsRedrawsIt) {
  for (int ansi : {-1, 0}) {
    Bar b;
    b.session.Record.AnsiMode = static_cast<int16_t>(ansi);
    StatusLine(b.door);
    b.con.Write("old text");
    DoorCls(b.door, 0);
    EXPECT_EQ(b.con.Text(1, 1, 8), "        ") << ansi;
    EXPECT_EQ(b.con.Text(24, 1, 15), "7 (LOCAL) SysOp") << ansi;
    EXPECT_EQ(b.con.Text(25, 60, 9), "HOME=Help") << ansi;
  }
}

TEST(StatusLine, WithTheLocalDisplayOffOnlyTheTimeFieldsMove) {
  Bar b;
  b.session.Record.LocalDisplay = 0;
  StatusLine(b.door);
  // The time fields are still worked out, with the same 15 and 55 as in the drawn bar.
  EXPECT_EQ(b.session.Record.TimeUsed, 15);
  EXPECT_EQ(b.session.Record.TimeRemaining, 55);
  EXPECT_EQ(b.con.Text(24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(b.con.Text(25, 1, 80), std::string(80, ' '));
}

TEST(StatusLine, NoOneSeesTheConsoleThenNothingIsDrawnButTheTimeFieldsMove) {
  Bar b;
  b.con.seen = false;
  StatusLine(b.door);
  DoorCls(b.door, 0);
  DoorPrint(b.door, "text", {.Row = 5, .Col = 3, .NewLine = true});
  EXPECT_EQ(b.session.Record.TimeUsed, 15);
  EXPECT_EQ(b.session.Record.TimeRemaining, 55);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(b.con.Text(row, 1, 80), std::string(80, ' ')) << row;
  EXPECT_EQ(b.screen.CursorRow, 6);  // the shared cursor still moves for the caller's screen
  EXPECT_EQ(b.screen.CursorCol, 1);
}

// A time of now below the door's start gets 1440 added: started at 1430 and drawn at 5 becomes
// 1445, so 15 door minutes and 60 - 15 = 45 left. A door started at 2 and drawn at 10 keeps 10,
// and only the used time wraps: 10 - 1420 + 1440 = 30. Time remaining stops at 0: 30 less 60 door
// minutes does not go to -30.
TEST(StatusLine, TimeFieldsAcrossMidnight) {
  struct Case {
    const char* name;
    int logon, doorStart, now, timeLeft;
    int nowMinute, doorMinutes, timeUsed, timeRemaining;
  } cases[] = {
      {"same day", 830, 840, 845, 60, 845, 5, 15, 55},
      {"door started before midnight, drawn after", 1420, 1430, 5, 60, 1445, 15, 25, 45},
      {"logged on before midnight, door started after", 1420, 2, 10, 60, 10, 8, 30, 52},
      {"time used up", 830, 840, 900, 30, 900, 60, 70, 0},
      {"the last minute", 830, 840, 899, 60, 899, 59, 69, 1},
  };
  for (const Case& c : cases) {
    dropfiles::CallerRecord r;
    r.LogonMinute = static_cast<int16_t>(c.logon);
    r.DoorStartMinute = static_cast<int16_t>(c.doorStart);
    r.TimeLeft = static_cast<int16_t>(c.timeLeft);
    ComputeTimeFields(r, c.now);
    EXPECT_EQ(r.NowMinute, c.nowMinute) << c.name;
    EXPECT_EQ(r.DoorMinutes, c.doorMinutes) << c.name;
    EXPECT_EQ(r.TimeUsed, c.timeUsed) << c.name;
    EXPECT_EQ(r.TimeRemaining, c.timeRemaining) << c.name;
  }

  // Through the clock: the bar drawn at 00:05 for a door started at 23:50.
  Bar b;
  b.session.Record.LogonMinute = 23 * 60 + 40;
  b.session.Record.DoorStartMinute = 23 * 60 + 50;
  b.clock.now = {2024, 3, 10, 0, 5, 0, 0};
  StatusLine(b.door);
  EXPECT_EQ(b.session.Record.TimeUsed, 25);
  EXPECT_EQ(b.session.Record.TimeRemaining, 45);
  EXPECT_EQ(b.con.Text(24, 71, 3), " 25");
  // Nine columns from 71: three of time remaining, a blank at 74, then the clock.
  EXPECT_EQ(b.con.Text(25, 71, 9), " 45 00:05");
}

}  // namespace
}  // namespace framework
