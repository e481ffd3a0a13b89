// The faults every line-oriented reader ends in the error report with: a
// number too large for its line, a port that is no port, and the missing file.
#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/call_info.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/dor_info.h"
#include "dropfiles/line_samples.h"
#include "dropfiles/sf_doors.h"
#include "dropfiles/tri_bbs.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

struct Fault {
  size_t line;
  const char* text;
  int err;
};

struct Format {
  const char* file;
  std::vector<std::string> (*lines)();
  void (*read)(DropContext&);
  int location;
  std::vector<Fault> faults;
};

std::vector<std::string> Door32Lines() { return linesamples::Door32(); }

// A number past its type's range on each numeric line the reader converts.
std::vector<Fault> Overflows(std::initializer_list<size_t> lines) {
  std::vector<Fault> out;
  for (size_t line : lines) out.push_back({line, "40000", dos::kOverflow});
  return out;
}

// clang-format off
const Format kFormats[] = {
    {"CALLINFO.BBS", linesamples::CallInfo30, ReadCallInfo, kCallInfoLocation,
     {{29, "CO", 5}, {29, "", 5}, {5, "40000", 6}, {8, "40000", 6}, {9, "-40000", 6},
      {22, "99999", 6}, {23, "99999", 6}, {4, "9999999999", 6}}},
    {"DORINFO1.DEF", linesamples::DorInfo13, ReadDorInfo, kDorInfoLocation,
     {{4, "CO", 5}, {4, "", 5}, {12, "99999", 6}, {11, "9999999999", 6}}},
    {"SFDOORS.DAT", linesamples::SfDoors32, ReadSfDoors, kSfDoorsLocation, Overflows({1, 6, 7, 14, 24})},
    {"TRIBBS.SYS", linesamples::TriBbs18, ReadTriBbs, kTriBbsLocation, Overflows({1, 7, 11, 12})},
    {"DOOR32.SYS", Door32Lines, ReadDoor32Sys, kDoor32SysLocation, Overflows({1, 5, 11})},
};
// clang-format on

TEST(LineFormats, FaultsEndInTheErrorReport) {
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.file);
    for (const Fault& c : format.faults) {
      fakes::DropFixture f;
      auto l = format.lines();
      l[c.line - 1] = c.text;
      f.Use(format.file, vt::Joined(l));
      try {
        format.read(f.dc);
        ADD_FAILURE() << "line " << c.line;
      } catch (const dos::RunError& e) {
        EXPECT_EQ(e.ErrNum, c.err) << "line " << c.line;
      }
    }
    fakes::DropFixture f;
    f.openPath = f.dir.File(format.file);
    EXPECT_EQ(fakes::MissingAt([&] { format.read(f.dc); }), format.location);
  }
}

}  // namespace
}  // namespace dropfiles
