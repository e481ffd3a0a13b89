/*
 * Takes DOOR.SYS files through ReadDoorSys and WriteDoorSys, using a 52-line sample and the real
 * files in the fixtures folder. A typical test stores its text with Use, reads it into f.rec, sets
 * TimeRemaining and compares the rewritten file line by line. Reading has to come first, since the
 * writer works from the record and the lines kept at reading. Expected lines therefore differ from
 * the input where the writer puts values into its own form, and the tests also pin how many lines
 * are written and which errors bad input raises.
 */
#include "dropfiles/door_sys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/basic_text.h"
#include "fakes/drop_fixture.h"
#include "support/line_text.h"
#include "support/temp_dir.h"

namespace dropfiles {
namespace {

// Indexes are line numbers less one. The slashed date, the lower-case gr and the padded 7 are not
// in the form the writer uses, so a round trip shows them changed.
std::vector<std::string> Lines52() {
  std::vector<std::string> l(52, "");
  l[0] = "COM2:";
  l[1] = "19200";
  l[2] = "8";
  l[3] = "3";
  l[4] = "38400";
  for (size_t i = 5; i < 9; ++i) l[i] = "Y";
  l[9] = "Jane Doe";
  l[14] = "50";
  l[15] = "12";
  l[16] = "06/15/93";
  l[18] = "45";
  l[19] = "gr";
  l[23] = "  7";
  l[32] = "X:\\MAIN\\";
  l[33] = "X:\\GEN\\";
  l[43] = "21:47";
  return l;
}

TEST(DoorSys, ReadsTheCallerAndWritesTheRemainingTimeBack) {
  fakes::DropFixture f;
  f.Use("DOOR.SYS", vt::Joined(Lines52()));
  ReadDoorSys(f.dc);
  EXPECT_EQ(f.rec.ComPort, 2);
  EXPECT_EQ(f.rec.NodeNum, 3);
  EXPECT_EQ(f.rec.UserName, "Jane Doe");
  EXPECT_EQ(f.rec.LastDate, "06-15-93");
  EXPECT_EQ(f.rec.GraphicsMode, "GR");
  EXPECT_EQ(f.rec.ColorMode, -1);
  EXPECT_EQ(f.rec.AnsiMode, -1);
  EXPECT_EQ(f.rec.LogonMinute, 21 * 60 + 47);
  f.rec.TimeRemaining = 40;
  WriteDoorSys(f.dc);
  auto back = vt::SplitLines(vt::ReadFile(f.openPath), "\r\n");
  auto expected = Lines52();
  expected[16] = "06-15-93";
  expected[18] = "40";
  expected[19] = "GR";
  expected[23] = "7";
  for (size_t i : {20u, 25u, 27u, 28u, 29u, 30u, 40u, 41u, 45u, 46u, 47u, 48u, 50u, 51u}) expected[i] = "0";
  expected[37] = "N";
  ASSERT_EQ(back.size(), expected.size());
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], expected[i]) << "line " << i + 1;
}

// GR and RIP callers have ANSI terminals: with AnsiMode left at 0 every
// DOOR.SYS caller would get the plain-text screen.
TEST(DoorSys, GraphicsLineGrOrRipTurnsOnColourAndAnsi) {
  struct {
    const char* line20;
    int mode;  // ColorMode and AnsiMode
    const char* back;
  } cases[] = {{"gr", -1, "GR"}, {"RIP", -1, "RIP"}, {"Rip", -1, "RIP"},
               {"NG", 0, "NG"},  {"7E", 0, "7E"},    {"", 0, ""}};
  for (const auto& c : cases) {
    fakes::DropFixture f;
    auto l = Lines52();
    l[19] = c.line20;
    f.Use("DOOR.SYS", vt::Joined(l));
    ReadDoorSys(f.dc);
    EXPECT_EQ(f.rec.ColorMode, c.mode) << c.line20;
    EXPECT_EQ(f.rec.AnsiMode, c.mode) << c.line20;
    WriteDoorSys(f.dc);
    EXPECT_EQ(vt::SplitLines(vt::ReadFile(f.openPath), "\r\n")[19], c.back) << c.line20;
  }
}

TEST(DoorSys, LineCountsOfTheWriteBack) {
  struct {
    size_t lines;
    bool line33, line34;
    size_t written;
  } cases[] = {{31, false, false, 32}, {32, false, false, 32}, {33, true, false, 33},
               {52, true, true, 52},   {40, true, true, 52},   {52, true, false, 52},
               {52, false, true, 52},  {52, false, false, 52}, {40, false, false, 40}};
  for (auto c : cases) {
    fakes::DropFixture f;
    auto l = Lines52();
    l[32] = c.line33 ? "x" : "";
    l[33] = c.line34 ? "y" : "";
    l.resize(c.lines);
    f.Use("door.sys", vt::Joined(l));
    ReadDoorSys(f.dc);
    WriteDoorSys(f.dc);
    EXPECT_EQ(vt::SplitLines(vt::ReadFile(f.openPath), "\r\n").size(), c.written) << c.lines;
  }
}

// A host that leaves line 33 empty in its 52 lines gets them all back, the
// empty ones empty.
TEST(DoorSys, RealSampleWithAnEmptyLine33ComesBackWhole) {
  std::string original =
      vt::ReadFile(std::string(FIXTURES_DIR) + "/realworld/DOOR.SYS/enigma-node1-user.DOOR.SYS");
  auto lines = vt::SplitLines(original, "\r\n");
  // Gives exactly 52 lines whatever the length of the sample, so the indexes below exist.
  lines.resize(52);
  lines[32] = "";
  lines[40] = "";  // a number line left empty stays empty too
  fakes::DropFixture f;
  f.Use("door.sys", vt::Joined(lines));
  ReadDoorSys(f.dc);
  f.rec.TimeRemaining = 33;
  WriteDoorSys(f.dc);
  auto back = vt::SplitLines(vt::ReadFile(f.openPath), "\r\n");
  auto expected = lines;
  // The date is compared with the record's form, as the writer does not return the host's spelling
  // of it.
  expected[16] = f.rec.LastDate;
  expected[18] = "33";
  ASSERT_EQ(back.size(), 52u);
  for (size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], expected[i]) << "line " << i + 1;
}

TEST(DoorSys, LocalOrBadPortsGiveALocalRun) {
  for (const char* port : {"LOCAL", "local", "COM0:", "COM16"}) {
    fakes::DropFixture f;
    auto l = Lines52();
    l[0] = port;
    f.Use("DOOR.SYS", vt::Joined(l));
    ReadDoorSys(f.dc);
    EXPECT_EQ(f.rec.BaudRate, "LOCAL") << port;
    EXPECT_EQ(f.rec.ComPort, 0);
    auto out = DoorSysLines(f.rec, f.Kept<DoorSysCarried>());
    EXPECT_EQ(out[1], "19200");  // line 2 goes back as read
    if (dos::UpperCase(port) == "LOCAL") {
      EXPECT_EQ(out[0], "COM0:");
    }
  }
}

TEST(DoorSys, FaultsEndInTheErrorReport) {
  // A port line too short to hold a port number gives error 5. The numbers 40000 and 99999 are
  // above 32767, the most a 16-bit integer holds, and give error 6.
  struct {
    size_t line;
    const char* text;
    int err;
  } cases[] = {{1, "CO", 5}, {1, "", 5}, {19, "40000", 6}, {4, "99999", 6}};
  for (auto c : cases) {
    fakes::DropFixture f;
    auto l = Lines52();
    l[c.line - 1] = c.text;
    f.Use("DOOR.SYS", vt::Joined(l));
    try {
      ReadDoorSys(f.dc);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << c.line;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, c.err) << c.line;
    }
  }
  fakes::DropFixture f;
  f.openPath = f.dir.File("missing/DOOR.SYS");
  EXPECT_EQ(fakes::MissingAt([&] { ReadDoorSys(f.dc); }), kDoorSysLocation);
}

TEST(DoorSys, LfOnlyFileKeepsItsLineEndsAndMissingLogonTimeIsNow) {
  fakes::DropFixture f;
  auto l = Lines52();
  l[43] = "";
  l.resize(40);
  std::string text = vt::Joined(l, "\n");
  text.pop_back();  // the last line without an end
  f.Use("DOOR.SYS", text);
  f.clock.now.hour = 9;
  f.clock.now.minute = 5;
  ReadDoorSys(f.dc);
  EXPECT_EQ(f.rec.LogonTime, "09:05");
  WriteDoorSys(f.dc);
  std::string back = vt::ReadFile(f.openPath);
  EXPECT_EQ(back.find('\r'), std::string::npos);
  EXPECT_EQ(vt::SplitLines(back, "\n")[43], "09:05");
}

TEST(DoorSys, RealSamplesComeBackChangedOnlyWhereTheFormatSays) {
  namespace fs = std::filesystem;
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(std::string(FIXTURES_DIR) + "/realworld/DOOR.SYS")) {
    fakes::DropFixture f;
    std::string original = vt::ReadFile(entry.path());
    f.Use("DOOR.SYS", original);
    ReadDoorSys(f.dc);
    f.rec.TimeRemaining = 33;
    WriteDoorSys(f.dc);
    // Both texts are split at the line end found in the original, so a writer that changed the
    // line ends would fail the comparison.
    std::string end = original.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    auto before = vt::SplitLines(original, end);
    auto after = vt::SplitLines(vt::ReadFile(f.openPath), end);
    ASSERT_GE(after.size(), 32u) << entry.path();
    for (size_t i = 0; i < after.size(); ++i) {
      // The general rule is the line as read without its outer blanks. The checks below replace it
      // for the port, date, time and graphics lines, which the writer makes itself.
      std::string expect = dos::Trimmed(before[i]);
      if (i == 18) expect = "33";
      if (i == 16) expect = f.rec.LastDate;
      if (i == 19) expect = dos::UpperCase(expect);
      if (i == 0 && dos::UpperCase(expect) == "LOCAL") expect = "COM0:";
      EXPECT_EQ(after[i], expect) << entry.path().filename() << " line " << i + 1;
    }
    ++seen;
  }
  // Without this count the test would pass on a folder that holds no samples.
  EXPECT_GE(seen, 9);
}

}  // namespace
}  // namespace dropfiles
