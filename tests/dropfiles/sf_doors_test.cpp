/*
 * Checks the SFDOORS.DAT reader and the lines that go back. Read builds a fixture from a list of
 * lines with the clock fixed; a test then looks at the record, and either writes the file or asks
 * SfDoorsLines for the output built from the record and the state kept from the read.
 */
#include "dropfiles/sf_doors.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/line_files.h"
#include "dropfiles/line_samples.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;
using linesamples::SfDoors32;

struct Read : fakes::DropRead {
  // The clock is fixed because the record takes the logon minute and the last date from it: 22:13
  // gives 1333, and the day gives 11-05-24.
  explicit Read(const std::vector<std::string>& lines)
      : DropRead("SFDOORS.DAT", vt::Joined(lines), ReadSfDoors,
                 [](fakes::DropFixture& fx) { fx.clock.now = {2024, 11, 5, 22, 13, 41, 0}; }) {}
};

TEST(SfDoors, ReadsTheCallerAndWritesEveryOtherLineAsRead) {
  Read r(SfDoors32());
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.UserRecNum, 42);
  EXPECT_EQ(rec.FirstName, "Dana");
  EXPECT_EQ(rec.BaudRate, "38400");
  EXPECT_EQ(rec.ComPort, 2);
  EXPECT_EQ(rec.TimeLeft, 51);
  EXPECT_EQ(rec.AnsiMode, -1);  // "true" in any case
  EXPECT_EQ(rec.ColorMode, -1);
  EXPECT_EQ(rec.NodeNum, 3);
  EXPECT_EQ(rec.LogonTime, "10:20");         // from 37230 seconds
  EXPECT_EQ(rec.LogonMinute, 22 * 60 + 13);  // the minute it was read
  EXPECT_EQ(rec.LastDate, "11-05-24");
  EXPECT_EQ(rec.TimesOn, 1);
  EXPECT_EQ(rec.LocalDisplay, -1);
  EXPECT_EQ(rec.ErrorCorrected, 0);

  r.f.rec.TimeRemaining = 40;
  WriteSfDoors(r.f.dc);
  auto expected = SfDoors32();
  expected[6] = "40";
  EXPECT_TRUE(SameLines(FileLines(r.f.openPath), expected));  // line 16 too: 21 stays 21
}

TEST(SfDoors, LogonSecondsAsHoursAndMinutes) {
  // 37230 is 10 hours, 20 minutes and 30 seconds, and the seconds are dropped; 32700 is 9 hours
  // and 5 minutes, shown without leading zeros.
  for (auto [seconds, text] : {std::pair{37230, "10:20"}, {32700, "9:5"}, {0, "0:0"}, {86399, "23:59"}}) {
    EXPECT_EQ(LogonTimeOfSeconds(seconds), text) << seconds;
  }
}

TEST(SfDoors, RateZeroOrNoNumberIsALocalCaller) {
  struct {
    const char* line5;
    const char* baudRate;
    const char* back;
  } cases[] = {{"0", "LOCAL", "0"},   {"", "LOCAL", "0"},       {"LOCAL", "LOCAL", "0"},
               {"0.0", "LOCAL", "0"}, {"2400", "2400", "2400"}, {"9600 baud", "9600 baud", "9600 baud"}};
  // A local caller goes back as 0 whatever the line held; "9600 baud" starts with a number other
  // than zero, so it stays as text.
  for (const auto& c : cases) {
    auto l = SfDoors32();
    l[4] = c.line5;
    Read r(l);
    EXPECT_EQ(r.f.rec.BaudRate, c.baudRate) << c.line5;
    EXPECT_EQ(SfDoorsLines(r.f.rec, r.f.Kept<SfDoorsCarried>())[4], c.back) << c.line5;
  }
}

TEST(SfDoors, TrueAndFalseFlags) {
  struct {
    const char* line10;
    const char* line21;
    int ansi, errorCorrected;
    const char* back21;
  } cases[] = {{"TRUE", "TRUE", -1, 1, "TRUE"},
               {"FALSE", "true", 0, 1, "TRUE"},
               {"yes", "FALSE", 0, 0, "FALSE"},
               {"", "Y", 0, 0, "FALSE"}};
  for (const auto& c : cases) {
    auto l = SfDoors32();
    l[9] = c.line10;
    l[20] = c.line21;
    Read r(l);
    EXPECT_EQ(r.f.rec.AnsiMode, c.ansi) << c.line10;
    EXPECT_EQ(r.f.rec.ColorMode, c.ansi) << c.line10;
    EXPECT_EQ(r.f.rec.ErrorCorrected, c.errorCorrected) << c.line21;
    auto out = SfDoorsLines(r.f.rec, r.f.Kept<SfDoorsCarried>());
    EXPECT_EQ(out[9], c.line10);
    EXPECT_EQ(out[20], c.back21);
  }
}

TEST(SfDoors, LineThirtyThreeOnlyWhenItHasText) {
  auto l = SfDoors32();
  l.push_back("extra");
  Read extra(l);
  EXPECT_EQ(SfDoorsLines(extra.f.rec, extra.f.Kept<SfDoorsCarried>()).back(), "extra");
  l.back() = "   ";
  Read blank(l);
  EXPECT_EQ(SfDoorsLines(blank.f.rec, blank.f.Kept<SfDoorsCarried>()).size(), 32u);
  l.resize(20);
  Read short20(l);
  auto out = SfDoorsLines(short20.f.rec, short20.f.Kept<SfDoorsCarried>());
  ASSERT_EQ(out.size(), 32u);
  EXPECT_EQ(out[23], "0");
  EXPECT_EQ(out[31], "");
}

}  // namespace
}  // namespace dropfiles
