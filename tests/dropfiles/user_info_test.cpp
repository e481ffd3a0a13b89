/*
 * Checks the reading of a USERINFO.DAT together with the DOOR.SYS in the same directory, and the
 * write-back. DOOR.SYS is read first and fills the record; the values of USERINFO.DAT then replace
 * those that both give. The write-back goes to USERINFO.DAT alone. UserInfoVisit lays out both
 * files, and the tests change the record between read and write to see which lines follow it.
 */
#include "dropfiles/user_info.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/door_sys.h"
#include "dropfiles/line_files.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;

// Sample() puts these straight after FIXTURES_DIR, so the leading slash is needed.
const char* kRemoteDoorSys = "/realworld/DOOR.SYS/synchronet-remote-telnet-node3-52line.DOOR.SYS";
const char* kLocalDoorSys = "/realworld/DOOR.SYS/synchronet-local-sysop-node11-52line.DOOR.SYS";

std::vector<std::string> UserInfo19() {
  // clang-format off
  return {"Dana Whitfield", "38400", "Springfield, OR", "HUNTER2", "Y", "21:47 11/05/24",
          "x", "51", "NOVICE", " 7", "42", "All", "24", "GR", "NightOwl", "Z", "10240", "88",
          "  last  "};
  // clang-format on
}

struct UserInfoVisit : fakes::DropFixture {
  // USERINFO.DAT with a DOOR.SYS beside it, both in the scratch directory.
  void Put(const std::string& doorSysBytes, const std::vector<std::string>& userInfo,
           const std::string& doorSysName = "DOOR.SYS", const std::string& end = "\r\n") {
    doorSysPath = dir.Write(doorSysName, doorSysBytes);
    Use("USERINFO.DAT", vt::Joined(userInfo, end));
  }
  std::string doorSysPath;
};

std::string Sample(const char* rel) { return vt::ReadFile(std::string(FIXTURES_DIR) + rel); }

TEST(UserInfo, ReadsDoorSysFirstAndItsOwnValuesWin) {
  UserInfoVisit f;
  std::string doorSys = Sample(kRemoteDoorSys);
  f.Put(doorSys, UserInfo19());
  f.rec.UserName = "before";
  ReadUserInfoAfterDoorSys(f.dc);
  // DOOR.SYS was read first, yet the open path must end up naming USERINFO.DAT, the file that is
  // written back.
  EXPECT_EQ(f.openPath, f.dir.File("USERINFO.DAT"));
  // From DOOR.SYS: what USERINFO.DAT does not give.
  EXPECT_EQ(f.rec.ComPort, 1);
  EXPECT_EQ(f.rec.NodeNum, 3);
  EXPECT_EQ(f.rec.SecLevel, 50);
  EXPECT_EQ(f.rec.ColorMode, -1);
  EXPECT_EQ(f.rec.AnsiMode, f.rec.ColorMode);
  // From USERINFO.DAT.
  EXPECT_EQ(f.rec.UserName, "Dana Whitfield");
  EXPECT_EQ(f.rec.BaudRate, "38400");
  EXPECT_EQ(f.rec.ErrorCorrected, 1);
  EXPECT_EQ(f.rec.LogonTime, "21:47");
  EXPECT_EQ(f.rec.LogonMinute, 21 * 60 + 47);
  EXPECT_EQ(f.rec.TimeLeft, 51);
  EXPECT_EQ(f.rec.Alias, "NightOwl");

  f.rec.TimeRemaining = 40;
  f.rec.ErrorCorrected = 0;
  WriteUserInfo(f.dc);
  auto expected = UserInfo19();
  expected[4] = "N";
  expected[7] = "40";
  expected[9] = "7";
  expected[18] = "last";
  EXPECT_TRUE(SameLines(FileLines(f.openPath), expected));
  EXPECT_EQ(vt::ReadFile(f.doorSysPath), doorSys);
}

TEST(UserInfo, RateComesFromUserInfoEvenWhenDoorSysSaidLocal) {
  UserInfoVisit f;
  f.Put(Sample(kLocalDoorSys), UserInfo19());
  ReadUserInfoAfterDoorSys(f.dc);
  EXPECT_EQ(f.rec.ComPort, 0);
  EXPECT_EQ(f.rec.BaudRate, "38400");
  EXPECT_EQ(f.rec.AnsiMode, 0);  // line 20 of that DOOR.SYS is not GR
}

TEST(UserInfo, FindsTheDoorSysBesideInEitherCase) {
  struct {
    std::vector<const char*> present;
    const char* chosen;
  } cases[] = {
      {{"DOOR.SYS"}, "DOOR.SYS"},
      {{"door.sys"}, "door.sys"},
      {{"DOOR.SYS", "door.sys"}, "DOOR.SYS"},
      {{}, "DOOR.SYS"},  // the missing-file report names the usual one
  };
  for (const auto& c : cases) {
    // A new directory for each case, or the names of the case before would still be found.
    vt::TempDir dir;
    for (const char* name : c.present) dir.Write(name, "x\r\n");
    EXPECT_EQ(DoorSysBeside(dir.File("userinfo.dat")), dir.File(c.chosen)) << c.chosen;
  }
}

TEST(UserInfo, ShortFileIsWrittenBackWithAllNineteenLines) {
  UserInfoVisit f;
  f.Put(Sample(kRemoteDoorSys), {"Dana Whitfield", "38400"}, "door.sys", "\n");
  ReadUserInfoAfterDoorSys(f.dc);
  EXPECT_EQ(f.rec.TimeLeft, 0);
  f.rec.TimeRemaining = 0;
  WriteUserInfo(f.dc);
  std::string back = vt::ReadFile(f.openPath);
  EXPECT_EQ(back.find('\r'), std::string::npos);  // LF-only stays LF-only
  EXPECT_TRUE(SameLines(linefiles::LinesOf(back), {"Dana Whitfield", "38400", "", "", "N", "", "", "0", "",
                                                   "0", "0", "", "0", "", "", "", "0", "0", ""}));
}

TEST(UserInfo, FaultsEndInTheErrorReport) {
  {
    UserInfoVisit f;
    f.Use("USERINFO.DAT", vt::Joined(UserInfo19()));
    EXPECT_EQ(fakes::MissingAt([&] { ReadUserInfoAfterDoorSys(f.dc); }), kDoorSysLocation);
  }
  {
    UserInfoVisit f;
    f.dir.Write("DOOR.SYS", Sample(kRemoteDoorSys));
    // Use() would create the file, so the path is set by hand and DOOR.SYS is the only file there.
    f.openPath = f.dir.File("USERINFO.DAT");
    EXPECT_EQ(fakes::MissingAt([&] { ReadUserInfoAfterDoorSys(f.dc); }), kUserInfoLocation);
  }
  // Lines counted from 1 that are read into 16-bit integers: 40000 is above 32767 and must raise
  // the overflow error.
  for (size_t line : {8u, 10u, 11u, 13u}) {
    UserInfoVisit f;
    auto l = UserInfo19();
    l[line - 1] = "40000";
    f.Put(Sample(kRemoteDoorSys), l);
    try {
      ReadUserInfoAfterDoorSys(f.dc);
      ADD_FAILURE() << "line " << line;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, dos::kOverflow) << "line " << line;
    }
  }
}

}  // namespace
}  // namespace dropfiles
