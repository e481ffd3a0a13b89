/*
 * Drives ReadPcboardSys and WritePcboardSys over a temporary folder and compares the results byte
 * by byte. The node record gives the users record number and PCBOARD.DAT the path of the users
 * file, so a full read passes through three files; the write goes back to the node record and the
 * caller's record. A typical test varies or spoils one input, reads, sets the two times, writes,
 * and patches the original bytes into the expected ones.
 */
#include "dropfiles/pcboard_sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dos/run_error.h"
#include "dropfiles/conversions.h"
#include "dropfiles/pcboard_users.h"
#include "fakes/drop_fixture.h"
#include "pcboard_builders.h"

namespace dropfiles {
namespace {

using namespace pcbfiles;

// PCBOARD.SYS, the PCBOARD.DAT beside it and a users file of three callers.
struct Kind1 : fakes::DropFixture {
  // The bytes as first written; tests patch copies of these to get the expected files, so they
  // must not follow later changes on disk.
  std::string node, usersPath, users;
  explicit Kind1(const std::string& nodeBytes = NodeRecord(), const std::string& line78 = "0") {
    node = nodeBytes;
    dc.kind = dropfiles::DropFileKind::kPcboardSys;
    Use("PCBOARD.SYS", node);
    // The users file comes first because PCBOARD.DAT must name its path; the inner assignment
    // keeps the bytes for later comparison.
    usersPath = dir.Write("MAIN/USERS", users = UsersFile(3));
    dir.Write("PCBOARD.DAT", pcbfiles::PcboardDat(usersPath, line78));
  }
  void VisitEnds(int16_t timeUsed, int16_t timeRemaining) {
    rec.TimeUsed = timeUsed;  // as the last status update left them
    rec.TimeRemaining = timeRemaining;
    WritePcboardSys(dc);
  }
};

TEST(PcboardSys, AWholeVisitRewritesTheCallersRecordAndTheNodeRecordOnly) {
  Kind1 f;
  ReadPcboardSys(f.dc);
  const auto& r = f.rec;
  EXPECT_EQ(r.LocalDisplay, -1);
  EXPECT_EQ(r.PrinterOn, 0);
  EXPECT_EQ(r.PageBell, -1);
  EXPECT_EQ(r.CallerAlarm, 0);
  EXPECT_EQ(r.SysopNextFlag, "");
  EXPECT_EQ(r.ErrorCorrected, 1);
  EXPECT_EQ(r.GraphicsMode, "Y");
  EXPECT_EQ(r.ColorMode, -1);
  EXPECT_EQ(r.AnsiMode, 0);
  EXPECT_EQ(r.DteRate, "38400");
  EXPECT_EQ(r.BaudRate, "TELNE");
  EXPECT_EQ(r.UserRecNum, 2);
  EXPECT_EQ(r.FirstName, "Dana");
  EXPECT_EQ(r.Password, "HUNTER2");
  EXPECT_EQ(r.LogonMinute, 1307);
  // Stored low byte first as D8 FF, which must be read as a signed 16-bit number.
  EXPECT_EQ(r.TimeUsed, -40);
  EXPECT_EQ(r.LogonTime, "21:47");
  EXPECT_EQ(r.UserName, "Dana Whitfield");
  EXPECT_EQ(r.TimeLeft, 51);
  EXPECT_EQ(r.NodeNum, 3);
  EXPECT_EQ(r.ComPort, 1);
  EXPECT_EQ(r.UsersFilePath, f.usersPath);
  // The builder put two blanks before the city; they are trimmed here.
  EXPECT_EQ(r.City, "Springfield, OR");
  EXPECT_EQ(r.DataPhone, "541-555-0147");
  EXPECT_EQ(r.HomePhone, "541-555-0100");
  EXPECT_EQ(r.LastDate, "06-15-93");
  EXPECT_EQ(r.ExpertMode, "N");
  EXPECT_EQ(r.Protocol, "Z");
  EXPECT_EQ(r.SecLevel, 50);
  EXPECT_EQ(r.TimesOn, 137);
  EXPECT_EQ(r.PageLength, 24);
  EXPECT_EQ(r.Uploads, -2);
  EXPECT_EQ(r.Downloads, 88);
  EXPECT_EQ(r.Comment, FixedField("Likes ANSI art", 30));
  EXPECT_EQ(r.ExpireDate, "991231");

  f.VisitEnds(17, 33);
  // Three fields change: 17 goes to offset 54 as 11 00 hex, 33 to offset 109 as 21 00, and the
  // trimmed " EN " goes back left-aligned in its four bytes.
  std::string node = Patched(Patched(Patched(f.node, 54, IntBytes(17)), 109, IntBytes(33)), 80, "EN  ");
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), node));
  // The city loses its leading blanks in the same way; the pattern bytes around it and records 1
  // and 3 show any stray write.
  std::string caller = Patched(UsersRecord(2), 25, FixedField("Springfield, OR", 24));
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.usersPath), UsersRecord(1).str() + caller + UsersRecord(3).str()));
}

TEST(PcboardSys, GraphicsOtherThanYGoesBackAsN) {
  Kind1 f(NodeRecord().Text(11, "G"));
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.GraphicsMode, "N");
  EXPECT_EQ(f.rec.ColorMode, 0);
  // -40 and 51 are the times already in the record, so only the graphics byte and the field at 80
  // should differ.
  f.VisitEnds(-40, 51);
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), Patched(Patched(f.node, 11, "N"), 80, "EN  ")));
}

TEST(PcboardSys, NodeFlagFollowsLine78OfPcboardDat) {
  struct {
    const char* flagByte;
    const char* line78;
    const char* flag;
  } cases[] = {{" ", "-1", "X"}, {" ", " -1", "X"}, {" ", "0", ""}, {"N", "-1", "N"}, {"X", "0", "X"}};
  for (auto c : cases) {
    Kind1 f(NodeRecord().Text(8, c.flagByte), c.line78);
    ReadPcboardSys(f.dc);
    EXPECT_EQ(f.rec.SysopNextFlag, c.flag) << c.flagByte << "/" << c.line78;
    f.VisitEnds(-40, 51);
    EXPECT_EQ(vt::ReadFile(f.openPath)[8], *c.flag ? *c.flag : ' ') << c.flagByte << "/" << c.line78;
  }
}

TEST(PcboardSys, PcbdatNamesTheConfigurationInsteadOfTheFileBeside) {
  Kind1 f;
  std::filesystem::remove(f.dir.File("PCBOARD.DAT"));
  std::string other = f.dir.Write("elsewhere/MAIN.DAT", pcbfiles::PcboardDat(f.usersPath, "-1"));
  f.environment["PCBDAT"] = other;
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.UsersFilePath, f.usersPath);
  EXPECT_EQ(f.rec.SysopNextFlag, "X");
}

TEST(PcboardSys, ConnectRateBlankOrMissingEndsTheDoorSilently) {
  // The connect rate starts at offset 18, so a record of 18 bytes ends just before it.
  for (const std::string& node : {NodeRecord().Text(18, "     ").str(), NodeRecord().str().substr(0, 18)}) {
    Kind1 f(node);
    try {
      ReadPcboardSys(f.dc);
      ADD_FAILURE() << "the reader went on with " << node.size() << " bytes";
    } catch (const DropFileEnd& end) {
      EXPECT_EQ(end.message, "");
    }
  }
}

TEST(PcboardSys, LocalRateReadsAsLocal) {
  Kind1 f(NodeRecord().Text(18, "Local"));
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.BaudRate, "LOCAL");
}

TEST(PcboardSys, MissingFilesAndBadRecordNumbersAreReportedWithTheirNumber) {
  struct Case {
    const char* what;
    // Runs after the fixture has written a good set of files, so each case breaks one thing; 118
    // lines are one short of the builder's 119.
    std::function<void(Kind1&)> spoil;
    int errNum;
  } cases[] = {
      {"no PCBOARD.SYS", [](Kind1& f) { std::filesystem::remove(f.openPath); }, 53},
      {"no PCBOARD.DAT", [](Kind1& f) { std::filesystem::remove(f.dir.File("PCBOARD.DAT")); }, 53},
      {"PCBOARD.DAT of 118 lines",
       [](Kind1& f) { f.dir.Write("PCBOARD.DAT", pcbfiles::PcboardDat(f.usersPath, "0", 118)); }, 62},
      {"no users file", [](Kind1& f) { std::filesystem::remove(f.usersPath); }, 53},
      {"record 0", [](Kind1& f) { vt::WriteFile(f.openPath, NodeRecord().Int(23, 0).str()); }, 63},
      {"record -1", [](Kind1& f) { vt::WriteFile(f.openPath, NodeRecord().Int(23, -1).str()); }, 63},
  };
  for (auto& c : cases) {
    Kind1 f;
    c.spoil(f);
    try {
      ReadPcboardSys(f.dc);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, c.errNum) << c.what;
      // Only the drop file itself has the missing-file screen.
      bool dropFile = std::string(c.what) == "no PCBOARD.SYS";
      // The handler also takes classes derived from RunError; the cast tells the missing-file kind
      // from a plain error.
      EXPECT_EQ(dynamic_cast<const DropFileMissing*>(&e) != nullptr, dropFile) << c.what;
      if (dropFile) {
        EXPECT_EQ(e.ErrLine, kPcboardSysLocation);
      }
    }
  }
}

TEST(PcboardSys, AValueTooBigForItsByteIsError5AndNothingIsWritten) {
  // 256 and -1 lie just outside the 0 to 255 of a byte; each row spoils one field and leaves the
  // other valid.
  struct {
    int32_t secLevel;
    int16_t pageLength;
  } cases[] = {{256, 24}, {-1, 24}, {50, 256}};
  for (auto c : cases) {
    Kind1 f;
    ReadPcboardSys(f.dc);
    f.rec.SecLevel = c.secLevel;
    f.rec.PageLength = c.pageLength;
    try {
      f.VisitEnds(17, 33);
      ADD_FAILURE() << "no error for " << c.secLevel << "/" << c.pageLength;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, dos::kIllegalFunctionCall);
    }
    // Both files must be unchanged, so the values have to be checked before the first write, not
    // between the two.
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.usersPath), f.users));
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), f.node));
  }
}

TEST(PcboardSys, ARecordPastTheEndOfTheUsersFileNeverGrowsIt) {
  // The users file holds three records, so record 5 reads as empty and must not be added.
  Kind1 f(NodeRecord().Int(23, 5));
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.City, "");
  f.VisitEnds(17, 33);
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.usersPath), f.users));
}

TEST(PcboardSys, ACallersRecordCutShortIsWrittenBackOnlyAsFarAsItWent) {
  Kind1 f(NodeRecord().Int(23, 3));
  // Two whole 400-byte records and 100 bytes of the third: the city at 25 to 48 survives, the
  // security level at 107 does not.
  std::string cut = f.users.substr(0, 2 * kUsersRecordLength + 100);
  vt::WriteFile(f.usersPath, cut);
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.City, "Springfield, OR");
  EXPECT_EQ(f.rec.SecLevel, 0);  // past the end
  f.VisitEnds(17, 33);
  std::string expected = Patched(cut, 2 * kUsersRecordLength + 25, FixedField("Springfield, OR", 24));
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.usersPath), expected));
}

TEST(PcboardSys, ANodeRecordCutShortKeepsItsLength) {
  // 100 bytes keep 16 of the name field at offset 84, enough for the 14 characters, but lose the
  // time at 109. So 33 has nowhere to go, and only the fields at 54 and 80 change.
  std::string cut = NodeRecord().str().substr(0, 100);
  Kind1 f(cut);
  ReadPcboardSys(f.dc);
  EXPECT_EQ(f.rec.UserName, "Dana Whitfield");  // as far as the file went
  EXPECT_EQ(f.rec.TimeLeft, 0);                 // past the end
  f.VisitEnds(17, 33);
  EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), Patched(Patched(cut, 54, IntBytes(17)), 80, "EN  ")));
}

// The 144-byte files of a host of today: the first 128 bytes are the record,
// the rest comes back untouched.
TEST(PcboardSys, RealSamplesOf144BytesKeepTheirTail) {
  struct {
    const char* folder;
    const char* baudRate;
    int16_t userRecNum, nodeNum, timeUsed;
    const char* userName;
  } cases[] = {{"synchronet-remote-telnet-node3", "TELNE", 42, 3, -40, "Dana Whitfield"},
               {"synchronet-local-sysop-node11", "LOCAL", 1, 11, -26, "Alma Quincey"}};
  for (auto c : cases) {
    fakes::DropFixture f;
    f.dc.kind = dropfiles::DropFileKind::kPcboardSys;
    std::string original =
        vt::ReadFile(std::string(FIXTURES_DIR) + "/realworld/PCBOARD.SYS/" + c.folder + "/PCBOARD.SYS");
    ASSERT_EQ(original.size(), 144u);
    f.Use("PCBOARD.SYS", original);
    std::string usersPath = f.dir.Write("USERS", UsersFile(c.userRecNum));
    f.dir.Write("PCBOARD.DAT", pcbfiles::PcboardDat(usersPath));
    ReadPcboardSys(f.dc);
    EXPECT_EQ(f.rec.BaudRate, c.baudRate) << c.folder;
    EXPECT_EQ(f.rec.UserRecNum, c.userRecNum) << c.folder;
    EXPECT_EQ(f.rec.NodeNum, c.nodeNum) << c.folder;
    EXPECT_EQ(f.rec.TimeUsed, c.timeUsed) << c.folder;
    EXPECT_EQ(f.rec.UserName, c.userName) << c.folder;
    EXPECT_EQ(f.rec.TimeLeft, 51) << c.folder;
    EXPECT_EQ(f.rec.LogonMinute, 21 * 60 + 47) << c.folder;
    EXPECT_EQ(f.rec.ComPort, 1) << c.folder;
    EXPECT_EQ(f.rec.ErrorCorrected, 1) << c.folder;
    f.rec.TimeUsed = 11;
    f.rec.TimeRemaining = 40;
    WritePcboardSys(f.dc);
    // Only the two times differ, so the comparison also covers the 16 bytes after the record.
    std::string expected = Patched(Patched(original, 54, IntBytes(11)), 109, IntBytes(40));
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), expected)) << c.folder;
  }
}

}  // namespace
}  // namespace dropfiles
