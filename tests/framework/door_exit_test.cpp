#include "framework/door_exit.h"

#include <gtest/gtest.h>

#include "dos/fake_clock.h"
#include "fakes/door_rig.h"
#include "framework/drop_file_table.h"
#include "framework/door_start.h"
#include "framework/get_key.h"
#include "framework/glyph_text.h"

namespace framework {
namespace {

struct Remote : fakes::DoorRig<> {
  fakes::FakeLine* line = UseLine();

  explicit Remote(std::vector<std::string> args = {"door.cfg"}) : DoorRig(std::move(args)) {
    session.DoorName = "Quote Of The Day";
    session.BbsName = "  The Board ";
    session.DropFile = FormatOfKind(dropfiles::kGtUser);  // nothing to write back
  }

  int Exit(const std::string& farewell) {
    return Visit([&] { DoorExit(door, farewell); });
  }
};

TEST(DoorExit, PlainFarewellIsPaddedAndTheLineReleased) {
  Remote r;
  EXPECT_EQ(r.Exit("y"), 0);
  EXPECT_EQ(r.line->sent.substr(0, 2), "\r\n");
  EXPECT_EQ(r.line->sent.substr(2, 22 + 20), std::string(22, ' ') + "Thank you for using ");
  EXPECT_NE(r.line->sent.find("Please wait while The Board reloads. \r\n"), std::string::npos);
  EXPECT_TRUE(r.line->closed);
}

TEST(DoorExit, AnsiFarewellIsCentredWithColourSpans) {
  Remote r;
  r.session.Record.AnsiMode = r.session.Record.ColorMode = -1;
  r.Exit("Y");
  // 36 visible characters: column 22.
  EXPECT_NE(r.line->sent.find("\x1b[2;22f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mQuote Of The Day"),
            std::string::npos)
      << r.line->sent;
}

TEST(DoorExit, NoFarewellForN) {
  Remote r;
  r.Exit("N");
  EXPECT_EQ(r.line->sent, "");
}

TEST(DoorExit, LongDoorNameGivesPadOne) {
  Remote r;
  r.session.DoorName = std::string(58, 'D');
  r.Exit("Y");
  EXPECT_EQ(r.line->sent.substr(2, 21), " Thank you for using ");
}

TEST(DoorExit, UnknownKindShowsTheNoticeAndStillEnds) {
  Remote r;
  r.session.DropFile = nullptr;
  EXPECT_EQ(r.Exit("N"), 0);
  EXPECT_NE(r.con.written.find("Error writing System File!!"), std::string::npos);
  EXPECT_GE(r.clock.totalSlept, 3.5);
  EXPECT_TRUE(r.line->closed);
}

TEST(DoorExit, LocalRunWritesNothingAndSaysReturning) {
  Remote r({"LOCAL"});
  r.session.DropFile = nullptr;
  r.session.Record.LocalMode = 1;
  EXPECT_EQ(r.Exit("Y"), 0);
  EXPECT_EQ(r.con.written, "\r\nReturning you to DOS\r\n");
  EXPECT_EQ(r.line->sent, "");
  EXPECT_FALSE(r.line->closed);
}

TEST(GetKey, RemoteKeysInOrderWithNulAndFossilAsteriskDropped) {
  Remote r;
  r.line->incoming = {'A', 'B', 0, '*'};
  r.con.keys = {"L"};  // the sysop's keyboard is not read in a remote run
  std::vector<std::string> got;
  for (int i = 0; i < 5; ++i) {
    GetKey(r.door);
    got.push_back(r.link.InputText);
  }
  EXPECT_EQ(got, (std::vector<std::string>{"A", "B", "", "*", ""}));
  r.session.Command.Fossil = true;
  r.line->incoming = {'*'};
  GetKey(r.door);
  EXPECT_EQ(r.link.InputText, "");
}

TEST(GetKey, LocalRunReadsTheKeyboardWithScanCodes) {
  Remote r({"LOCAL"});
  r.session.Record.LocalMode = 1;
  r.con.keys = {std::string("\0\x3b", 2)};
  GetKey(r.door);
  EXPECT_EQ(r.link.InputText, std::string("\0\x3b", 2));
}

TEST(GetKey, CarrierGoneEndsThroughCarrierLost) {
  Remote r;
  r.link.CarrierEventArmed = true;
  r.session.Record.LocalDisplay = -1;
  r.line->carrierLost = true;
  EXPECT_EQ(r.Visit([&] { GetKey(r.door); }), 0);
  EXPECT_NE(r.con.written.find("Carrier lost ..."), std::string::npos);
  EXPECT_NE(r.con.written.find(" Loading   The Board \r\n"), std::string::npos);
}

TEST(LocalSetup, FillsTheSysopRecord) {
  Remote r({"LOCAL"});
  r.clock.now = {2026, 3, 7, 9, 5, 0, 0};
  LocalSetup(r.session, r.clock);
  const auto& rec = r.session.Record;
  EXPECT_EQ(rec.UserName, "SysOp");
  EXPECT_EQ(rec.TimeLeft, 999);
  EXPECT_EQ(r.session.BbsName, "Local");
  EXPECT_EQ(rec.LogonTime, "09:05");
  EXPECT_EQ(rec.LogonMinute, 545);
  EXPECT_EQ(rec.LastDate, "030726");
  EXPECT_EQ(rec.BaudRate, "LOCAL");
  EXPECT_EQ(rec.AnsiMode, -1);
}

// The word LOCAL is the sysop at the console, whatever line word stands
// beside it: nothing is opened.
TEST(DoorStart, LocalStaysLocalBesideALineWord) {
  for (const char* word : {"/STDIO", "/TCP:0"}) {
    Remote r({"LOCAL", word});
    EXPECT_EQ(r.Visit([&] { DoorStart(r.door); }), -1) << word;
    EXPECT_EQ(r.session.Record.LocalMode, 1) << word;
  }
}

TEST(CommandLine, SwitchesCountOnlyAsWordsOfTheirOwn) {
  auto env = [](const std::string& n) { return n == "IRQ" ? std::string("7") : std::string(); };
  struct {
    std::vector<std::string> args;
    bool local, fossil;
    int irq;
  } cases[] = {
      {{"/usr/local/bbs/door.cfg"}, false, false, 0},
      {{"door.cfg", "LOCAL"}, true, false, 0},
      {{"local"}, true, false, 0},
      {{"door.cfg", "/5", "/FD"}, false, true, 5},
      {{"door.cfg", "/FD", "/5"}, false, true, 5},
      {{"door.cfg /12 /fd"}, false, true, 12},
      {{"/5door.cfg"}, false, false, 0},
      {{"door.cfg", "/4", "%IRQ%"}, false, false, 7},
      {{"door.cfg", "%IRQ%"}, false, false, 0},
      {{"door.cfg", "/FD", "%IRQ%"}, false, true, 7},
      {{"door.cfg", "*", "/9"}, false, false, 9},
      {{"door.cfg", "", "/FD"}, false, true, 0},
  };
  for (const auto& c : cases) {
    CommandLine cl = ParseCommandLine(c.args, env);
    EXPECT_EQ(cl.Local, c.local) << c.args[0];
    EXPECT_EQ(cl.Fossil, c.fossil) << c.args[0];
    EXPECT_EQ(cl.IrqNumber, c.irq) << c.args[0];
  }
}

}  // namespace
}  // namespace framework

#include "framework/line_open.h"

namespace framework {
namespace {

TEST(OpenLine, FossilWithoutAPortIsNotInitialised) {
  fakes::DoorRig<> r({"door.cfg", "/FD"});
  r.session.Record.ComPort = 0;
  r.session.Record.LocalDisplay = -1;
  r.session.DropFile = FormatOfKind(dropfiles::kGtUser);
  EXPECT_EQ(r.Visit([&] { OpenLine(r.door); }), 0);
  EXPECT_NE(r.con.written.find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_GE(r.clock.totalSlept, 4.5);
}

}  // namespace
}  // namespace framework

#include "support/temp_dir.h"

namespace framework {
namespace {

TEST(CommandLine, AnExistingPathWithBlanksStaysWholeAndAWholeLineIsSplit) {
  vt::TempDir dir;
  std::string path = dir.Write("my door.cfg", "");
  auto none = [](const std::string&) { return std::string(); };
  EXPECT_EQ(ParseCommandLine({path}, none).ConfigPath, path);
  CommandLine whole = ParseCommandLine({"door.cfg LOCAL /FD"}, none);
  EXPECT_EQ(whole.ConfigPath, "door.cfg");
  EXPECT_TRUE(whole.Local);
  EXPECT_TRUE(ParseCommandLine({"door.cfg local"}, none).Local);
  // A host that hands over its whole line keeps the quotes a shell would take.
  CommandLine quoted = ParseCommandLine({"door32.sys --bbs=\"My Board\" --sysop=\"Jane Doe\""}, none);
  EXPECT_EQ(quoted.BbsName, "My Board");
  EXPECT_EQ(quoted.SysopName, "Jane Doe");
}

}  // namespace
}  // namespace framework

namespace framework {
namespace {

TEST(GlyphText, ControlBytesBecomePrintableStandIns) {
  EXPECT_EQ(GlyphText("Board"), "Board");
  EXPECT_EQ(GlyphText(std::string("\x1b[2J\x07\r\n\x10\x7f\x00", 10)), "<[2J\xF9\xFE\xDB>\xFE ");
  EXPECT_EQ(GlyphText("\x80\xFF\xC4"), "\x80\xFF\xC4") << "CP437 above 0x7F is text";
}

// The BBS's name from the sysop's words reaches the caller with its control
// bytes drawn, not obeyed.
TEST(DoorExit, ControlBytesInTheBoardsNameNeverReachTheCaller) {
  Remote r;
  r.session.BbsName = "Evil\x1b[2J\x07 Board";
  r.session.Record.AnsiMode = -1;
  EXPECT_EQ(r.Exit("Y"), 0);
  const std::string& sent = r.line->sent;
  EXPECT_NE(sent.find("Evil<[2J\xF9 Board"), std::string::npos) << sent;
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace framework
