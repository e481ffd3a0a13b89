/*
 * Checks DORINFOx.DEF files, whose node number comes from the file name and whose logon time comes
 * from the clock. The Read helper therefore takes a name besides the lines. Lines go back through
 * WriteDorInfo or DorInfoLines, which combine the record with the kept lines; the numbers for
 * level and time get a form of their own.
 */
#include "dropfiles/dor_info.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/line_files.h"
#include "dropfiles/line_samples.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;
using linesamples::DorInfo13;

struct Read : fakes::DropRead {
  explicit Read(const std::vector<std::string>& lines, const std::string& name = "DORINFO3.DEF")
      : DropRead(name, vt::Joined(lines), ReadDorInfo, [](fakes::DropFixture& fx) {
          // Set before the read, which copies the time into the record as 21:47 and as minute
          // 1307.
          fx.clock.now.hour = 21;
          fx.clock.now.minute = 47;
        }) {}
};

TEST(DorInfo, ReadsTheCallerAndWritesTheLevelAndTimeWithTheirBlank) {
  Read r(DorInfo13());
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.ComPort, 2);
  EXPECT_EQ(rec.LocalMode, 0);
  EXPECT_EQ(rec.BaudRate, "19200");
  EXPECT_EQ(rec.DteRate, "19200");
  EXPECT_EQ(rec.UserName, "Dana Whitfield");
  EXPECT_EQ(rec.ColorMode, -1);
  EXPECT_EQ(rec.AnsiMode, 0);
  EXPECT_EQ(rec.SecLevel, 20);
  EXPECT_EQ(rec.TimeLeft, 51);
  EXPECT_EQ(rec.NodeNum, 3);
  EXPECT_EQ(rec.LogonTime, "21:47");
  EXPECT_EQ(rec.LogonMinute, 21 * 60 + 47);
  EXPECT_EQ(rec.TimesOn, 1);
  EXPECT_EQ(rec.LastDate, "01-01-80");
  EXPECT_EQ(rec.LocalDisplay, -1);

  r.f.rec.TimeRemaining = 40;
  WriteDorInfo(r.f.dc);
  auto expected = DorInfo13();
  expected[0] = "Vortex Lantern";
  // A number that is not negative is written with a blank in the place of its sign: 20 becomes "
  // 20", while the -5 of a later test goes back as "-5".
  expected[10] = " 20";
  expected[11] = " 40";
  EXPECT_TRUE(SameLines(FileLines(r.f.openPath), expected));
}

// Hosts name the files of nodes 10 and up with one more character: 0 for
// node 10, or the node as a hexadecimal digit (B for node 11).
TEST(DorInfo, NodeFromTheNameZeroIsTenAndLettersAreHexadecimal) {
  // The names with 0 and A both mean node 10, and letters count in either case. A character past
  // F, a dash or no character at all falls back to node 1.
  struct {
    const char* name;
    int node;
  } cases[] = {{"DORINFO3.DEF", 3},  {"DORINFO1.DEF", 1},  {"DORINFO9.DEF", 9},  {"DORINFO0.DEF", 10},
               {"DORINFOA.DEF", 10}, {"DORINFOB.DEF", 11}, {"DORINFOb.DEF", 11}, {"DORINFOF.DEF", 15},
               {"DORINFOG.DEF", 1},  {"DORINFO.DEF", 1},   {"DORINFO-.DEF", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(NodeOfDorInfoName(std::string("/bbs/node/") + c.name), c.node) << c.name;
  }
  EXPECT_EQ(NodeOfDorInfoName("DORINFO7.DEF"), 7);
  Read r(DorInfo13(), "DORINFOc.DEF");
  EXPECT_EQ(r.f.rec.NodeNum, 12);
}

TEST(DorInfo, PortsOutsideOneToFifteenGiveALocalRun) {
  for (const char* port : {"COM0", "COM16", "LOCAL"}) {
    auto l = DorInfo13();
    l[3] = port;
    Read r(l);
    EXPECT_EQ(r.f.rec.LocalMode, 1) << port;
    EXPECT_EQ(r.f.rec.ComPort, 0) << port;
    EXPECT_EQ(r.f.rec.BaudRate, "LOCAL") << port;
    EXPECT_EQ(r.f.rec.DteRate, "LOCAL") << port;
    // COM0 replaces whatever port was read, even COM16 or LOCAL.
    EXPECT_EQ(DorInfoLines(r.f.rec, r.f.Kept<DorInfoCarried>())[3], "COM0") << port;
  }
}

TEST(DorInfo, RateLineAndTheLinesThatMayBeMissing) {
  auto l = DorInfo13();
  l[4] = "57600";  // no blank: no rate
  l[9] = "0";
  l[10] = "-5";
  l.resize(12);
  Read r(l);
  // A missing rate does not make the run local: BaudRate is empty, LocalMode stays 0, and the line
  // itself goes back as read.
  EXPECT_EQ(r.f.rec.BaudRate, "");
  EXPECT_EQ(r.f.rec.LocalMode, 0);
  EXPECT_EQ(r.f.rec.ColorMode, 0);
  r.f.rec.TimeRemaining = 0;
  auto out = DorInfoLines(r.f.rec, r.f.Kept<DorInfoCarried>());
  ASSERT_EQ(out.size(), 12u);  // an empty line 13 is not written
  EXPECT_EQ(out[4], "57600");
  EXPECT_EQ(out[10], "-5");
  EXPECT_EQ(out[11], " 0");
}

}  // namespace
}  // namespace dropfiles
