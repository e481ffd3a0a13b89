// A caller's visit as today's hosts run the door: DOOR32.SYS, the caller on
// the door's standard input and output (comm type 2, handle -1).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "drop_visit.h"
#include "dropfiles/line_files.h"

namespace {

using visit::DropVisit;

// The write-back replaces the file (a new one renamed over), so a new inode
// tells it from a file left alone.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every sample comes back with only line 9 changed, its line ends kept.
void ExpectWrittenBack(const DropVisit& v, const std::string& original, int given, ino_t before) {
  EXPECT_NE(Inode(v.dropPath), before) << "not written back";
  auto expected = linefiles::LinesOf(original);
  auto back = v.DropLines();
  ASSERT_EQ(back.size(), expected.size());
  EXPECT_TRUE(visit::MinutesLeft(back[8], given)) << back[8];
  back[8] = expected[8];
  EXPECT_EQ(back, expected);
  EXPECT_EQ(vt::ReadFile(v.dropPath).find("\r\n") != std::string::npos,
            original.find("\r\n") != std::string::npos);
}

// One of each host, and the local sysop: the CR LF sample is named in lower
// case, the LF-only one names a handle (7) that is not open here, so the
// caller is on standard input and output all the same.
TEST(Door32Visit, RealSamplesVisitAndComeBackWithTheTimeLeft) {
  struct {
    const char* sample;
    int minutes;
  } cases[] = {{"enigma-node1-user.door32.sys", 546},
               {"synchronet-remote-telnet-node3-native.DOOR32.SYS", 51},
               {"synchronet-local-sysop-node11.DOOR32.SYS", 51}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    std::string original = visit::Sample(std::string("DOOR32.SYS/") + c.sample);
    DropVisit v(c.sample, original);
    ino_t before = Inode(v.dropPath);
    v.Run();
    ExpectWrittenBack(v, original, c.minutes, before);
  }
}

TEST(Door32Visit, HangUpOnStandardInputAndOutputStillWritesBack) {
  std::string original = visit::Sample("DOOR32.SYS/enigma-node12-sysop.door32.sys");
  DropVisit v("door32.sys", original);
  ino_t before = Inode(v.dropPath);
  vt::PtyProgram door({.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()});
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Hangup();
  EXPECT_EQ(door.WaitExit(10), 0);
  ExpectWrittenBack(v, original, 546, before);
}

}  // namespace
