// Real drop files of the line-oriented formats, as BBS hosts wrote them: each
// is read as the host meant it and comes back with only the lines the format
// changes, in the line ends it was read with.
#include <gtest/gtest.h>

#include <functional>

#include "dos/basic_text.h"
#include "dropfiles/call_info.h"
#include "dropfiles/door32_sys.h"
#include "dropfiles/dor_info.h"
#include "dropfiles/line_files.h"
#include "dropfiles/sf_doors.h"
#include "dropfiles/tri_bbs.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using Lines = std::vector<std::string>;

bool Has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

struct SampleFormat {
  const char* folder;  // under the real-world fixtures
  size_t count;
  const char* file;  // the name to read it under; nullptr: the sample's own
  void (*read)(DropContext&);
  void (*write)(DropContext&);
  // What the reader must make of the sample (its path in `name`).
  std::function<void(const CallerRecord&, const std::string& name)> expectRead;
  // The lines the writer changes after a visit that leaves 33 minutes (and
  // used 26).
  std::function<void(const CallerRecord&, Lines& expected)> changes;
  bool exactBytes = false;  // the whole file compared, line ends included
};

// clang-format off
const SampleFormat kFormats[] = {
    {"CALLINFO.BBS", 3, "CALLINFO.BBS", ReadCallInfo, WriteCallInfo,
     [](const CallerRecord& rec, const std::string& name) {
       bool local = Has(name, "local");
       EXPECT_EQ(rec.LocalMode, local ? 1 : 0);
       EXPECT_EQ(rec.BaudRate, local ? "LOCAL" : "6");  // 38400 has no code of its own
       EXPECT_EQ(rec.NodeNum, local ? 11 : 3);
       EXPECT_EQ(rec.LogonMinute, 22 * 60 + 13);
     },
     [](const CallerRecord&, Lines& expected) {
       expected[4] = "33";
       expected[8] = "26";
     }},
    {"DORINFO.DEF", 9, nullptr, ReadDorInfo, WriteDorInfo,
     [](const CallerRecord& rec, const std::string& name) {
       int node = Has(name, "dorinfo1") ? 1
                : Has(name, "node3")    ? 3
                : Has(name, "node11")   ? 11
                : Has(name, "node12")   ? 11  // its "b" read as hexadecimal
                : Has(name, "node10")   ? 10
                                        : 1;
       EXPECT_EQ(rec.NodeNum, node);
     },
     [](const CallerRecord& rec, Lines& expected) {
       expected[10] = dos::TextOf(rec.SecLevel);
       expected[11] = " 33";
     }},
    {"SFDOORS.DAT", 3, "SFDOORS.DAT", ReadSfDoors, WriteSfDoors,
     [](const CallerRecord& rec, const std::string& name) {
       bool local = Has(name, "local");
       EXPECT_EQ(rec.BaudRate, local ? "LOCAL" : "38400");
       EXPECT_EQ(rec.AnsiMode, local ? 0 : -1);
       EXPECT_EQ(rec.LogonTime, "21:47");
     },
     [](const CallerRecord&, Lines& expected) { expected[6] = "33"; }},
    {"TRIBBS.SYS", 3, "TRIBBS.SYS", ReadTriBbs, WriteTriBbs,
     [](const CallerRecord& rec, const std::string& name) {
       bool local = Has(name, "local");
       EXPECT_EQ(rec.BaudRate, local ? "LOCAL" : "38400");
       EXPECT_EQ(rec.AnsiMode, local ? 0 : -1);
       EXPECT_EQ(rec.SysopFirst, "Alma");
     },
     [](const CallerRecord&, Lines& expected) {
       // Line 19 (an alias) is not part of the format; it goes back as read.
       ASSERT_EQ(expected.size(), 19u);
       expected[6] = "33";
     }},
    {"DOOR32.SYS", 6, nullptr, ReadDoor32Sys, WriteDoor32Sys,
     [](const CallerRecord& rec, const std::string& path) {
       std::string name = std::filesystem::path(path).filename().string();
       bool local = Has(name, "local");
       EXPECT_EQ(rec.BaudRate, local ? "LOCAL" : name.starts_with("enigma") ? "115200" : "38400");
       EXPECT_EQ(rec.ComPort, local ? 0 : 1);
       EXPECT_EQ(rec.AnsiMode, local ? 0 : -1);  // the local sysop's emulation is 0
       EXPECT_FALSE(rec.UserName.empty());
       EXPECT_GT(rec.TimeLeft, 0);
     },
     [](const CallerRecord&, Lines& expected) {
       ASSERT_EQ(expected.size(), 11u);
       expected[8] = "33";
     },
     true},
};
// clang-format on

TEST(LineFormats, RealSamplesComeBackChangedOnlyWhereTheFormatSays) {
  for (const SampleFormat& format : kFormats) {
    auto samples = linefiles::Samples(format.folder);
    ASSERT_EQ(samples.size(), format.count) << format.folder;
    for (const auto& path : samples) {
      SCOPED_TRACE(path.string());
      fakes::DropFixture f;
      std::string original = vt::ReadFile(path);
      f.Use(format.file ? format.file : path.filename().string(), original);
      format.read(f.dc);
      format.expectRead(f.rec, path.string());
      f.rec.TimeRemaining = 33;
      f.rec.TimeUsed = 26;
      format.write(f.dc);
      auto expected = linefiles::LinesOf(original);
      format.changes(f.rec, expected);
      std::string back = vt::ReadFile(f.openPath);
      EXPECT_TRUE(linefiles::SameLines(linefiles::LinesOf(back), expected));
      EXPECT_EQ(back.find('\r') != std::string::npos, original.find('\r') != std::string::npos);
      if (format.exactBytes) {
        std::string end = original.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        EXPECT_EQ(back, vt::Joined(expected, end));
      }
    }
  }
}

}  // namespace
}  // namespace dropfiles
