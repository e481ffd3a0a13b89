/*
 * Checks how the lines of a TRIBBS.SYS become the caller's record and how the record becomes lines
 * again. Constructing Read puts a configured sysop and a clock time in place and then runs the
 * reader, so a test begins with the read already done. What goes back is compared either as a
 * written file or as the lines built from the record and the values the read kept.
 */
#include "dropfiles/tri_bbs.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/line_files.h"
#include "dropfiles/line_samples.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;
using linesamples::TriBbs18;

struct Read : fakes::DropRead {
  explicit Read(const std::vector<std::string>& lines)
      : DropRead("TRIBBS.SYS", vt::Joined(lines), ReadTriBbs, [](fakes::DropFixture& fx) {
          // These must be set before the reader runs: the sysop's name halves stay as they are
          // here when the file's name has no blank, and LogonTime comes from this clock.
          fx.rec.SysopFirst = "Conf";
          fx.rec.SysopLast = "Sysop";
          fx.rec.SysopName = "Conf Sysop";
          fx.clock.now.hour = 22;
          fx.clock.now.minute = 13;
        }) {}
};

TEST(TriBbs, ReadsTheCallerAndTheSysopAndWritesThemBack) {
  Read r(TriBbs18());
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.UserRecNum, 42);
  EXPECT_EQ(rec.UserName, "Dana Whitfield");
  EXPECT_EQ(rec.FirstName, "Dana");
  EXPECT_EQ(rec.ExpertMode, "N");
  EXPECT_EQ(rec.AnsiMode, -1);
  EXPECT_EQ(rec.ColorMode, 0);  // this format says nothing of colour
  EXPECT_EQ(rec.TimeLeft, 51);
  EXPECT_EQ(rec.NodeNum, 3);
  EXPECT_EQ(rec.ComPort, 2);
  EXPECT_EQ(rec.BaudRate, "38400");
  EXPECT_EQ(rec.DteRate, "19200");
  EXPECT_EQ(rec.ErrorCorrected, -1);
  EXPECT_EQ(rec.SysopName, "Alma Quincey");
  EXPECT_EQ(rec.SysopFirst, "Alma");
  EXPECT_EQ(rec.SysopLast, "Quincey");
  EXPECT_EQ(rec.LogonTime, "22:13");
  EXPECT_EQ(rec.TimesOn, 1);
  EXPECT_EQ(rec.LastDate, "01-01-80");
  EXPECT_EQ(rec.LocalDisplay, -1);

  r.f.rec.TimeRemaining = 40;
  WriteTriBbs(r.f.dc);
  auto expected = TriBbs18();
  expected[4] = "N";
  expected[5] = "Y";
  expected[6] = "40";
  expected[15] = "Y";
  expected[17] = "Alma Quincey";
  EXPECT_TRUE(SameLines(FileLines(r.f.openPath), expected));
}

TEST(TriBbs, RateLinesAreNotTrimmed) {
  struct {
    const char* line13;
    const char* line14;
    const char* baud;
    const char* dte;
    const char* back13;
    const char* back14;
  } cases[] = {{"0", "0", "LOCAL", "LOCAL", "0", "0"},
               {"0 ", "0", "0 ", "0 ", "0 ", "0 "},  // "0 " is a rate, not a local caller
               {"38400", "0", "38400", "38400", "38400", "38400"},
               {"0", "38400", "LOCAL", "38400", "0", "38400"}};
  for (const auto& c : cases) {
    auto l = TriBbs18();
    l[12] = c.line13;
    l[13] = c.line14;
    Read r(l);
    EXPECT_EQ(r.f.rec.BaudRate, c.baud) << '"' << c.line13 << '"';
    EXPECT_EQ(r.f.rec.DteRate, c.dte) << '"' << c.line13 << '"';
    auto out = TriBbsLines(r.f.rec, r.f.Kept<TriBbsCarried>());
    EXPECT_EQ(out[12], c.back13);
    EXPECT_EQ(out[13], c.back14);
    EXPECT_EQ(out[5], "Y");  // line 6 follows AnsiMode, local or not
  }
}

TEST(TriBbs, SysopNameWithoutABlankKeepsTheConfiguredHalves) {
  auto l = TriBbs18();
  l[17] = "Sysop";
  l[1] = "Cher";
  Read r(l);
  EXPECT_EQ(r.f.rec.SysopName, "Sysop");
  EXPECT_EQ(r.f.rec.SysopFirst, "Conf");
  EXPECT_EQ(r.f.rec.SysopLast, "Sysop");
  EXPECT_EQ(r.f.rec.FirstName, "");  // the start-up leaves a one-word name without one
}

}  // namespace
}  // namespace dropfiles
