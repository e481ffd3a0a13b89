#include "dropfiles/door32_sys.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/line_files.h"
#include "dropfiles/line_samples.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;
using linesamples::Door32;

// The clock is set before the read because the logon time and last date are taken from it: 22:13
// and 11-05-24 here.
struct Read : fakes::DropRead {
  explicit Read(const std::vector<std::string>& lines, const std::string& end = "\r\n")
      : DropRead("door32.sys", vt::Joined(lines, end), ReadDoor32Sys,
                 [](fakes::DropFixture& fx) { fx.clock.now = {2024, 11, 5, 22, 13, 41, 0}; }) {}
};

TEST(Door32Sys, ReadsTheCallerAndTheLineAndWritesBackOnlyTheTime) {
  auto lines = Door32();
  lines[3] = " Host  BBS 1.0 ";  // blanks around a line go back as they were
  Read r(lines, "\n");
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.ComPort, 1);
  EXPECT_EQ(rec.BaudRate, "38400");
  EXPECT_EQ(rec.DteRate, "38400");
  // The handle is not a field of the record; it is looked up in the carried data.
  EXPECT_EQ(Door32HandleOf(r.f.carried), 7);
  EXPECT_EQ(rec.UserRecNum, 42);
  EXPECT_EQ(rec.UserName, "Dana Whitfield");
  EXPECT_EQ(rec.Alias, "NightOwl");
  EXPECT_EQ(rec.SecLevel, 50);
  EXPECT_EQ(rec.TimeLeft, 51);
  EXPECT_EQ(rec.AnsiMode, -1);
  EXPECT_EQ(rec.ColorMode, -1);
  EXPECT_EQ(rec.NodeNum, 3);
  EXPECT_EQ(rec.LocalDisplay, -1);
  EXPECT_EQ(rec.LogonTime, "22:13");
  EXPECT_EQ(rec.TimesOn, 1);
  EXPECT_EQ(rec.LastDate, "11-05-24");

  r.f.rec.TimeRemaining = 40;
  WriteDoor32Sys(r.f.dc);
  lines[8] = "40";
  EXPECT_EQ(vt::ReadFile(r.f.openPath), vt::Joined(lines, "\n"));
}

// A host that writes the seconds left on line 9 may give more than the
// record holds: the caller is served with the most it holds, and the line
// goes back as the host wrote it.
TEST(Door32Sys, TimeTooLargeForTheRecordIsTheMostAndGoesBackAsRead) {
  // The record's limits are 0 and 32767, so 36000 reads as 32767 and -40000 as 0. TimeRemaining is
  // then set to 32700, yet the file must stay byte for byte the same.
  for (const char* time : {"36000", "-40000"}) {
    auto lines = Door32();
    lines[8] = time;
    Read r(lines);
    EXPECT_EQ(r.f.rec.TimeLeft, time[0] == '-' ? 0 : 32767);
    r.f.rec.TimeRemaining = 32700;
    WriteDoor32Sys(r.f.dc);
    EXPECT_EQ(vt::ReadFile(r.f.openPath), vt::Joined(lines));
  }
}

TEST(Door32Sys, CommTypeAndEmulation) {
  // Comm type 0 is a local run without a port; 1 and 2 give port 1. Emulations 0, 5 and ASCII turn
  // colour off, and so does a number that is out of range or not whole, such as 40000 or 1.5.
  // Blanks around a value are ignored.
  struct {
    const char* comm;
    const char* emulation;
    const char* baud;
    int port;
    int ansi;
  } cases[] = {{"0", "1", "LOCAL", 0, -1},    {"1", "0", "38400", 1, 0},      {"2", "2", "38400", 1, -1},
               {"2", "4", "38400", 1, -1},    {"2", "5", "38400", 1, 0},      {"2", "ansi", "38400", 1, -1},
               {"2", "ASCII", "38400", 1, 0}, {" 2 ", " 1 ", "38400", 1, -1}, {"2", "40000", "38400", 1, 0},
               {"2", "1.5", "38400", 1, 0}};
  for (const auto& c : cases) {
    Read r(Door32(c.comm, "-1", c.emulation));
    EXPECT_EQ(r.f.rec.BaudRate, c.baud) << c.comm << "/" << c.emulation;
    EXPECT_EQ(r.f.rec.ComPort, c.port) << c.comm << "/" << c.emulation;
    EXPECT_EQ(r.f.rec.AnsiMode, c.ansi) << c.comm << "/" << c.emulation;
    EXPECT_EQ(r.f.rec.ColorMode, c.ansi) << c.comm << "/" << c.emulation;
  }
}

TEST(Door32Sys, HandleThatNamesNoDescriptorIsNone) {
  // Empty text, words, fractions, negative numbers and a number too large for 32 bits all count as
  // no handle.
  for (const char* handle : {"-1", "", "abc", "1.5", "99999999999", "-7"}) {
    Read r(Door32("2", handle));
    EXPECT_EQ(Door32HandleOf(r.f.carried), -1) << '"' << handle << '"';
    EXPECT_EQ(r.f.rec.ComPort, 1) << handle;  // the caller is on standard input and output
  }
  EXPECT_EQ(Door32HandleOf(Carried{}), -1);  // another format named none
}

TEST(Door32Sys, MissingLinesReadAsEmptyAndTheWriterStillWritesEleven) {
  Read r({"2", "-1", "19200", "Host"});
  EXPECT_EQ(r.f.rec.BaudRate, "19200");
  EXPECT_EQ(r.f.rec.UserName, "");
  EXPECT_EQ(r.f.rec.TimeLeft, 0);
  EXPECT_EQ(r.f.rec.AnsiMode, 0);
  r.f.rec.TimeRemaining = 0;
  EXPECT_TRUE(SameLines(Door32SysLines(r.f.rec, r.f.Kept<Door32SysCarried>()),
                        {"2", "-1", "19200", "Host", "", "", "", "", "0", "", ""}));

  Read empty({});
  EXPECT_EQ(empty.f.rec.BaudRate, "LOCAL");  // comm type 0
}

TEST(Door32Sys, LinesAfterTheEleventhGoBackAsRead) {
  auto lines = Door32();
  lines.push_back("extra");
  Read r(lines);
  r.f.rec.TimeRemaining = 12;
  auto out = Door32SysLines(r.f.rec, r.f.Kept<Door32SysCarried>());
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out[8], "12");
  EXPECT_EQ(out[11], "extra");
}

}  // namespace
}  // namespace dropfiles
