// A USERINFO.DAT visit: the DOOR.SYS beside it is read first and left alone.
#include "e2e/drop_visit.h"

namespace {

TEST(UserInfoVisit, CallerIsServedAndOnlyUserInfoIsWritten) {
  std::vector<std::string> userInfo = {
      "Dana Whitfield", "38400", "Springfield, OR", "HUNTER2", "N", "21:47 11/05/24", "x",
      "45", "NOVICE", "7", "42", "All", "24", "GR", "NightOwl", "Z", "10240", "88", "last"};
  visit::DropVisit v("userinfo.dat", visit::Joined(userInfo));
  std::string doorSys = visit::Sample("DOOR.SYS/synchronet-remote-telnet-node3-52line.DOOR.SYS");
  std::string doorSysPath = v.Put("door.sys", doorSys);
  v.Run();
  // The whole file is compared, so even a changed minute count in DOOR.SYS would fail here.
  EXPECT_EQ(vt::ReadFile(doorSysPath), doorSys);
  auto lines = v.DropLines();
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_TRUE(visit::MinutesLeft(lines[7], 45)) << lines[7];
  // Taking over the written minutes, already checked above, leaves the comparison below to hold
  // the other 18 lines to what the host wrote.
  userInfo[7] = lines[7];
  EXPECT_TRUE(linefiles::SameLines(lines, userInfo));
}

}  // namespace
