// PCBoard visits: PCBOARD.SYS with its users file, and USERS.SYS beside it,
// from the files a Linux host writes, with the PCBOARD.DAT and users file a
// BBS of that kind keeps.
#include <filesystem>

#include "dropfiles/pcboard_builders.h"
#include "e2e/drop_visit.h"

namespace {

using namespace pcbfiles;

// Runs the door on PCBoard files in a temporary folder and compares what it leaves there byte for
// byte. Each test takes a sample node record or USERS.SYS, sometimes patched or cut short, and
// lets PcboardVisit add a users file and the PCBOARD.DAT that names it. Two tests serve the caller
// and build the expected bytes by patching the originals. The other three meet an input the door
// turns down, and check that the drop file and users file are as they were.
constexpr size_t kRecord = 400;
const char* kTelnet = "PCBOARD.SYS/synchronet-remote-telnet-node3/";
const char* kLocal = "PCBOARD.SYS/synchronet-local-sysop-node11/";

// Reads two bytes, low byte first, as a signed number: 0x33 0x00 gives 51. The unsigned char casts
// keep a byte of 0x80 or more from spreading its sign over the high byte. The caller must see to
// it that offset + 1 is inside the string.
int Int16At(const std::string& bytes, size_t offset) {
  return static_cast<int16_t>(static_cast<unsigned char>(bytes[offset]) |
                              static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// The node record came back with only the minutes used and left changed.
void ExpectNodeRecordBack(const std::string& back, const std::string& original) {
  // The fixed offsets below need a full record. A failure here leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(back.size(), original.size());
  int used = Int16At(back, 54);
  EXPECT_TRUE(used >= 0 && used < 1440) << used;
  // The sample has 51 minutes; 50 allows for a minute passing during the run.
  EXPECT_TRUE(Int16At(back, 109) == 51 || Int16At(back, 109) == 50) << Int16At(back, 109);
  // Both changed fields get their original two bytes again, so a difference in the remaining bytes
  // still fails.
  EXPECT_TRUE(
      SameBytes(Patched(Patched(back, 54, original.substr(54, 2)), 109, original.substr(109, 2)), original));
}

struct PcboardVisit : visit::DropVisit {
  std::string usersPath, users;
  PcboardVisit(const std::string& dropName, const std::string& bytes, int records)
      : visit::DropVisit(dropName, bytes) {
    // The assignment inside the call keeps the bytes in `users` for later comparison. The path it
    // returns must be known before PCBOARD.DAT can name it.
    usersPath = dir.Write("MAIN/USERS", users = UsersFile(records));
    Put("PCBOARD.DAT", PcboardDat(usersPath));
  }
  // Records count from 1, so record 42 starts at 41 * 400 = 16400. An n of 0 would wrap the offset
  // and make substr throw.
  std::string UsersRecordBack(int n) const {
    return vt::ReadFile(usersPath).substr(static_cast<size_t>(n - 1) * kRecord, kRecord);
  }
};

TEST(PcboardVisit, NodeRecordAndTheCallersRecordGoBack) {
  for (const char* sample : {kTelnet, kLocal}) {
    SCOPED_TRACE(sample);
    std::string node = visit::Sample(std::string(sample) + "PCBOARD.SYS");
    int recNum = Int16At(node, 23);
    // One record more than the caller's number, so a write running past the caller's record would
    // hit a neighbour.
    PcboardVisit v("PCBOARD.SYS", node, recNum + 1);
    v.Run();
    ExpectNodeRecordBack(vt::ReadFile(v.dropPath), node);
    std::string users = vt::ReadFile(v.usersPath);
    // The whole file is compared: only the 24-byte field at offset 25 of the caller's record may
    // differ.
    std::string expected =
        Patched(v.users, static_cast<size_t>(recNum - 1) * kRecord + 25, Fixed("Springfield, OR", 24));
    EXPECT_TRUE(SameBytes(users, expected));
  }
}

TEST(PcboardVisit, UsersSysTheNodeRecordBesideItAndTheUsersFileGoBack) {
  std::string usersSys = visit::Sample(std::string(kTelnet) + "USERS.SYS");
  std::string node = visit::Sample(std::string(kTelnet) + "PCBOARD.SYS");
  // 43 records put a neighbour on both sides of record 42.
  PcboardVisit v("USERS.SYS", usersSys, 43);
  std::string nodePath = v.Put("PCBOARD.SYS", node);
  v.Run();

  std::string back = vt::ReadFile(v.dropPath);
  ASSERT_EQ(back.size(), 258u);  // never grown to the longer layout
  // The stamp depends on the clock, so its shape is checked and then it is taken over into the
  // expected bytes.
  std::string stamp = back.substr(134, 6);
  EXPECT_TRUE(isdigit(stamp[0]) && isdigit(stamp[1]) && stamp[2] == ':' && stamp[5] == ' ') << stamp;
  // 36524 is above 32767, the largest signed 16-bit value; less 65536 it is -29012, which has the
  // same two bytes, AC 8E.
  std::string expected = Patched(Patched(Patched(usersSys, 39, "\x01"), 134, stamp), 222,
                                 IntBytes(static_cast<int16_t>(36524 - 65536)));  // expiry 991231
  EXPECT_TRUE(SameBytes(back, expected));
  ExpectNodeRecordBack(vt::ReadFile(nodePath), node);

  // The caller's data from USERS.SYS reach record 42 of the users file.
  std::string caller = UsersRecord(42);
  // The patches from here start from the record as first built and cover separate byte ranges, so
  // their order does not matter. Bytes outside them must come back unchanged.
  caller = Patched(caller, 25, Fixed("Springfield, OR", 24));
  caller = Patched(Patched(caller, 61, Fixed("541-555-0147", 13)), 74, Fixed("541-555-0147", 13));
  caller = Patched(Patched(Patched(caller, 98, "N"), 99, "Z"), 107, "\x32");
  caller = Patched(Patched(Patched(caller, 108, IntBytes(137)), 110, "\x18"), 111, IntBytes(12));
  caller = Patched(Patched(caller, 113, IntBytes(88)), 123, std::string(30, ' '));
  EXPECT_TRUE(SameBytes(v.UsersRecordBack(42), caller));
  // An update placed one record too low or too high would show in one of these neighbours.
  EXPECT_TRUE(SameBytes(v.UsersRecordBack(41), UsersRecord(41)));
  EXPECT_TRUE(SameBytes(v.UsersRecordBack(43), UsersRecord(43)));
}

TEST(PcboardVisit, RecordNumberZeroIsReportedAndNothingIsWritten) {
  // Offset 23 holds the caller's record number, and records count from 1, so 0 names none.
  std::string node = Patched(visit::Sample(std::string(kTelnet) + "PCBOARD.SYS"), 23, IntBytes(0));
  PcboardVisit v("PCBOARD.SYS", node, 3);
  vt::PtyProgram door(vt::RunOptions{.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()});
  EXPECT_EQ(door.WaitExit(15), 0);
  // rfind from position 0 matches only at the start, so this error must be the log's first entry.
  EXPECT_EQ(vt::ReadFile(v.dir.File("LINTEX.ERR")).rfind("Lintelix: ERROR #  63 ", 0), 0u);
  EXPECT_EQ(vt::ReadFile(v.dropPath), node);
  EXPECT_EQ(vt::ReadFile(v.usersPath), v.users);
}

TEST(PcboardVisit, BlankConnectRateEndsTheDoorSilently) {
  // Five blanks fill offsets 18 to 22 and stop just before the record number at 23, which stays
  // valid.
  std::string node = Patched(visit::Sample(std::string(kTelnet) + "PCBOARD.SYS"), 18, "     ");
  PcboardVisit v("PCBOARD.SYS", node, 43);
  vt::PtyProgram door(vt::RunOptions{.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()});
  EXPECT_EQ(door.WaitExit(15), 0);
  EXPECT_EQ(door.Screen().find("Brindlewick"), std::string::npos) << door.Screen();
  EXPECT_FALSE(std::filesystem::exists(v.dir.File("LINTEX.ERR")));
  EXPECT_EQ(vt::ReadFile(v.dropPath), node);
  EXPECT_EQ(vt::ReadFile(v.usersPath), v.users);
}

TEST(PcboardVisit, ShortNodeRecordBesideUsersSysShowsItsMessageOnTheSysopsScreen) {
  std::string usersSys = visit::Sample(std::string(kTelnet) + "USERS.SYS");
  PcboardVisit v("USERS.SYS", usersSys, 43);
  // Cut to 100 bytes, the record ends before the minutes left at offset 109.
  v.Put("PCBOARD.SYS", visit::Sample(std::string(kTelnet) + "PCBOARD.SYS").substr(0, 100));
  // The sysop's screen on the same terminal: nothing else is shown there
  // before the line would open.
  vt::PtyProgram door(vt::RunOptions{.argv = {ORACLUM_BIN, v.dir.File("door.cfg")},
                                     .cwd = v.dir.path(),
                                     .env = {{"ORACLUM_CONSOLE", "/dev/tty"}}});
  ASSERT_TRUE(door.WaitForText("Error reading PCBOARD.SYS")) << door.Screen();
  door.Send("k");  // ends the pause early
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_GE(door.Bells(), 1);
  EXPECT_FALSE(std::filesystem::exists(v.dir.File("LINTEX.ERR")));
  // USERS.SYS itself was sound, yet neither it nor the users file may be touched once its
  // companion fails.
  EXPECT_EQ(vt::ReadFile(v.dropPath), usersSys);
  EXPECT_EQ(vt::ReadFile(v.usersPath), v.users);
}

}  // namespace
