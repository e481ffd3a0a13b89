/*
 * Checks a visit whose caller data is spread over USERS.SYS, PCBOARD.SYS, PCBOARD.DAT and the
 * users file. PCBOARD.SYS gives the node's data and the caller's record number, PCBOARD.DAT the
 * path of the users file, and USERS.SYS the caller's current values. Kind2 writes the four files
 * and keeps the bytes of three, so that after ReadUsersSys and WriteUsersSys the tests can compare
 * whole files and catch a byte changed by mistake. The remaining tests cover day numbers, real
 * samples and the ways a read or write ends early.
 */
#include "dropfiles/users_sys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "dos/run_error.h"
#include "dropfiles/conversions.h"
#include "dropfiles/pcboard_sys.h"
#include "dropfiles/pcboard_users.h"
#include "fakes/drop_fixture.h"
#include "pcboard_builders.h"

namespace dropfiles {
namespace {

using namespace pcbfiles;

// Cuts the text to the width and fills the rest with NULs: "HUNTER2" in 13 bytes is 7 letters and
// 6 NULs. A text as long as the field has no NUL after it.
std::string CString(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, '\0');
  return s;
}

// The caller as the BBS left them in USERS.SYS: other values than those of
// the users file, so that the write-back shows where each one came from.
Record UsersSysRecord(int16_t version, size_t length) {
  Record r(length, 2);
  // The explicit length 14 keeps the NUL between the names and what follows it; built from the
  // literal alone, the string would end after "Dana". The read still has to give "Dana Whitfield".
  r.Int(0, version).Byte(39, 0).Text(40, CString(std::string("Dana\0Whitfield", 14), 26));
  r.Text(66, CString("Portland, OR", 25)).Text(91, CString("HUNTER2", 13));
  r.Text(104, CString("503-555-0147", 14)).Text(118, CString("503-555-0100", 14)).Text(134, "21:47 ");
  r.Byte(140, 1).Text(141, "X").Int(145, 60).Int(147, 138).Byte(149, 23).Int(150, 12).Int(152, -3);
  r.Text(158, CString("Plays chess", 31)).Int(222, 1234);
  // The alias flag and the alias lie just past the 258 bytes of the short layout, so only a long
  // record has room for them.
  if (length >= kUsersSysLong) r.Byte(258, 0).Text(259, CString("NightOwl", 26));
  return r;
}

// USERS.SYS in a node folder, the PCBOARD.SYS and PCBOARD.DAT beside it,
// and a users file of three callers.
struct Kind2 : fakes::DropFixture {
  // usersSys, node and users hold the bytes as first written, for comparison after the visit; the
  // other two are paths.
  std::string usersSys, node, nodePath, usersPath, users;
  explicit Kind2(const std::string& usersSysBytes, const std::string& nodeBytes = NodeRecord()) {
    usersSys = usersSysBytes;
    node = nodeBytes;
    dc.kind = dropfiles::DropFileKind::kUsersSys;
    Use("node3/USERS.SYS", usersSys);
    nodePath = dir.Write("node3/PCBOARD.SYS", node);
    // The users file comes before PCBOARD.DAT, which has to name its path.
    usersPath = dir.Write("MAIN/USERS", users = UsersFile(3));
    dir.Write("node3/PCBOARD.DAT", PcboardDat(usersPath));
    // The write-back puts this time, "22:05 ", at offset 134 of USERS.SYS, over the "21:47 " of
    // the record.
    clock.now.hour = 22;
    clock.now.minute = 5;
  }
  // Ends the visit as the door would: the minutes go into the record first, because the write-back
  // copies them to the node record, used at offset 54 and remaining at 109.
  void VisitEnds(int16_t timeUsed, int16_t timeRemaining) {
    rec.TimeUsed = timeUsed;
    rec.TimeRemaining = timeRemaining;
    WriteUsersSys(dc);
  }
  bool NothingWritten() const {
    return vt::ReadFile(openPath) == usersSys && vt::ReadFile(nodePath) == node &&
           vt::ReadFile(usersPath) == users;
  }
};

// Record 2 of the users file after a visit with UsersSysRecord's values.
std::string CallerAfterVisit() {
  // The text fields are one byte narrower here than in USERS.SYS: 24 for 25 in the city, 13 for 14
  // in the phones, 30 for 31 in the comment. The security level shrinks from two bytes to one,
  // "\x3c" being 60, and "\x17" is the page length 23.
  std::string r = UsersRecord(2);
  r = Patched(r, 25, FixedField("Portland, OR", 24));
  r = Patched(r, 61, FixedField("503-555-0147", 13));
  r = Patched(r, 74, FixedField("503-555-0100", 13));
  r = Patched(Patched(r, 98, "Y"), 99, "X");
  r = Patched(Patched(Patched(r, 107, "\x3c"), 108, IntBytes(138)), 110, "\x17");
  r = Patched(Patched(r, 111, IntBytes(12)), 113, IntBytes(-3));
  return Patched(r, 123, FixedField("Plays chess", 30));
}

TEST(UsersSys, DayNumberCountsFrom1900) {
  // 93 years of 365.25 days are 33968.25; with 166, the day of the year of June 15, and the
  // fraction dropped, that is 34134.
  EXPECT_EQ(DayNumber(1993, 6, 15), 34134);
  EXPECT_EQ(DayNumber(1999, 12, 31), 36524);
  EXPECT_EQ(DayNumberOf("930615"), 34134);
  EXPECT_EQ(DayNumberOf("991231"), 36524);
  EXPECT_EQ(DayNumberOf("250101"), DayNumber(2025, 1, 1));  // not 1925
  EXPECT_EQ(DayNumberOf("800101"), DayNumber(1980, 1, 1));
  for (const char* none : {"", "      ", "000000"}) EXPECT_EQ(DayNumberOf(none), 0) << none;  // no expiry
  EXPECT_EQ(DayNumber(1993, 13, 15), DayNumber(1993, 1, 15));  // no month adds nothing
  // A year of 365.25 days: January and February of a leap year count a day
  // ahead of the calendar, from March on it agrees again.
  EXPECT_EQ(DayNumber(2024, 2, 15), 45337);
  // 124 years of 365.25 days are exactly 45291. March 15 adds 31 + 28 + 15 = 74, without the leap
  // day, which the years already counted; February 15 adds 46.
  EXPECT_EQ(DayNumber(2024, 3, 15), 45365);
}

// The version picks the layout: 1499 is the last value tried that reads as short, 1500 already
// reads as long. The file has the alias bytes in both cases, so with 1499 they must be neither
// read nor changed.
TEST(UsersSys, WholeVisitsInBothLayoutsWriteBackTheLayoutRead) {
  struct {
    int16_t version;
    size_t layout;
  } cases[] = {{1499, kUsersSysShort}, {1500, kUsersSysLong}};
  for (auto c : cases) {
    SCOPED_TRACE(c.version);
    // 20 bytes more than either layout: they are never the record's.
    std::string original = UsersSysRecord(c.version, kUsersSysLong + 20).str();
    Kind2 f(original);
    ReadUsersSys(f.dc);
    const auto& r = f.rec;
    EXPECT_EQ(r.BaudRate, "TELNE");
    EXPECT_EQ(r.FirstName, "Dana");
    EXPECT_EQ(r.UserRecNum, 2);
    EXPECT_EQ(r.TimeLeft, 51);
    EXPECT_EQ(r.TimeUsed, 0);  // not taken from the node record
    EXPECT_EQ(r.AnsiMode, 0);
    EXPECT_EQ(r.ColorMode, -1);
    EXPECT_EQ(r.UsersFilePath, f.usersPath);
    // Both dates come from the users file; the 1234 at offset 222 of USERS.SYS is not used for the
    // expiry and is overwritten later.
    EXPECT_EQ(r.LastDate, "06-15-93");
    EXPECT_EQ(r.ExpireDate, "991231");
    EXPECT_EQ(r.UserName, "Dana Whitfield");
    EXPECT_EQ(r.City, "Portland, OR");
    EXPECT_EQ(r.Password, "HUNTER2");
    EXPECT_EQ(r.DataPhone, "503-555-0147");
    EXPECT_EQ(r.HomePhone, "503-555-0100");
    EXPECT_EQ(r.ExpertMode, "Y");
    EXPECT_EQ(r.Protocol, "X");
    EXPECT_EQ(r.SecLevel, 60);
    EXPECT_EQ(r.TimesOn, 138);
    EXPECT_EQ(r.PageLength, 23);
    EXPECT_EQ(r.Uploads, 12);
    EXPECT_EQ(r.Downloads, -3);
    EXPECT_EQ(r.Comment, "Plays chess");
    EXPECT_EQ(r.Alias, c.layout == kUsersSysLong ? "NightOwl" : "");

    f.VisitEnds(17, 33);
    std::string u = Patched(Patched(original, 39, "\x01"), 134, "22:05 ");
    // The expiry 991231 is day 36524, too large for a signed 16-bit integer. Less 65536 it is
    // -29012, which has the same two bytes.
    u = Patched(Patched(u, 222, IntBytes(static_cast<int16_t>(36524 - 65536))), 145, IntBytes(60));
    if (c.layout == kUsersSysLong) u = Patched(u, 259, FixedField("NightOwl", 26));
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), u));
    // The language stays as read: only the node record's own kind rewrites it.
    EXPECT_TRUE(
        SameBytes(vt::ReadFile(f.nodePath), Patched(Patched(f.node, 54, IntBytes(17)), 109, IntBytes(33))));
    // Record number 2 selects the middle caller, so a wrong offset would show in one of the
    // neighbours.
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.usersPath),
                          UsersRecord(1).str() + CallerAfterVisit() + UsersRecord(3).str()));
  }
}

// The flag is compared as a character: '0' is byte 48 and switches the alias off, while a byte of
// value 0 leaves it on.
TEST(UsersSys, AliasFlagZeroMeansNoAliasAndNulIsNotZero) {
  struct {
    int flag;
    const char* alias;
  } cases[] = {{'0', ""}, {0, "NightOwl"}, {'1', "NightOwl"}};
  for (auto c : cases) {
    Kind2 f(UsersSysRecord(1530, kUsersSysLong).Byte(258, c.flag));
    ReadUsersSys(f.dc);
    EXPECT_EQ(f.rec.Alias, c.alias) << c.flag;
  }
}

// A host of today says 1530 but writes the short record: the fields it holds
// are taken, and nothing is added to the file.
TEST(UsersSys, RealSamplesOfVersion1530With258Bytes) {
  struct {
    const char* folder;
    int16_t userRecNum;
    const char* userName;
    const char* city;
    const char* expert;
    const char* protocol;
    int32_t secLevel;
  } cases[] = {{"synchronet-remote-telnet-node3", 42, "Dana Whitfield", "Springfield, OR", "N", "Z", 50},
               {"synchronet-local-sysop-node11", 1, "Alma Quincey", "Bend, OR", "Y", "X", 90}};
  for (auto c : cases) {
    SCOPED_TRACE(c.folder);
    std::string folder = std::string(FIXTURES_DIR) + "/realworld/PCBOARD.SYS/" + c.folder;
    fakes::DropFixture f;
    f.dc.kind = dropfiles::DropFileKind::kUsersSys;
    std::string usersSys = vt::ReadFile(folder + "/USERS.SYS");
    std::string node = vt::ReadFile(folder + "/PCBOARD.SYS");
    // The case rests on this size: version 1530 calls for the long layout, but the file ends where
    // the alias flag would start.
    ASSERT_EQ(usersSys.size(), kUsersSysShort);
    f.Use("USERS.SYS", usersSys);
    std::string nodePath = f.dir.Write("PCBOARD.SYS", node);
    // As many records as the caller's number, so that the caller's own record exists and is the
    // last one.
    std::string usersPath = f.dir.Write("USERS", UsersFile(c.userRecNum));
    f.dir.Write("PCBOARD.DAT", PcboardDat(usersPath));
    ReadUsersSys(f.dc);
    EXPECT_EQ(f.rec.UserName, c.userName);
    EXPECT_EQ(f.rec.City, c.city);
    EXPECT_EQ(f.rec.ExpertMode, c.expert);
    EXPECT_EQ(f.rec.Protocol, c.protocol);
    EXPECT_EQ(f.rec.SecLevel, c.secLevel);
    EXPECT_EQ(f.rec.Alias, "");
    EXPECT_EQ(f.rec.DataPhone.find('\0'), std::string::npos);
    // Set only after the read; the write-back takes it for the "22:13 " at offset 134.
    f.clock.now.hour = 22;
    f.clock.now.minute = 13;
    f.rec.TimeRemaining = 40;
    f.rec.TimeUsed = 26;
    WriteUsersSys(f.dc);
    std::string u = Patched(Patched(usersSys, 39, "\x01"), 134, "22:13 ");
    u = Patched(u, 222, IntBytes(static_cast<int16_t>(36524 - 65536)));  // the users file's 991231
    EXPECT_TRUE(SameBytes(vt::ReadFile(f.openPath), u));
    EXPECT_TRUE(
        SameBytes(vt::ReadFile(nodePath), Patched(Patched(node, 54, IntBytes(26)), 109, IntBytes(40))));
  }
}

// 127 bytes is one short of a whole record. The reader ends through DropFileEnd with a message,
// not through a RunError.
TEST(UsersSys, ANodeRecordShorterThan128BytesShowsItsMessage) {
  Kind2 f(UsersSysRecord(1499, kUsersSysShort), NodeRecord().str().substr(0, 127));
  try {
    ReadUsersSys(f.dc);
    FAIL() << "the reader went on";
  } catch (const DropFileEnd& end) {
    EXPECT_EQ(end.message, "Error reading PCBOARD.SYS");
  }
}

TEST(UsersSys, ConnectRateBlankEndsTheDoorSilently) {
  // The five blanks at offset 18 wipe out the connect rate; the rest of the node record stays
  // valid, so nothing else can end the read.
  Kind2 f(UsersSysRecord(1499, kUsersSysShort), NodeRecord().Text(18, "     "));
  try {
    ReadUsersSys(f.dc);
    FAIL() << "the reader went on";
  } catch (const DropFileEnd& end) {
    EXPECT_EQ(end.message, "");
  }
}

TEST(UsersSys, MissingFilesAreReportedAsFileNotFound) {
  struct Case {
    const char* what;
    // A function and not a fixed path, because each Kind2 has its own temporary directory.
    std::function<std::string(Kind2&)> file;
  } cases[] = {{"PCBOARD.SYS", [](Kind2& f) { return f.nodePath; }},
               {"PCBOARD.DAT", [](Kind2& f) { return f.dir.File("node3/PCBOARD.DAT"); }},
               {"users file", [](Kind2& f) { return f.usersPath; }},
               {"USERS.SYS", [](Kind2& f) { return f.openPath; }}};
  for (auto& c : cases) {
    Kind2 f(UsersSysRecord(1499, kUsersSysShort));
    // One file is taken away from an otherwise complete set, after the fixture wrote it and before
    // the read, so the error can only be about that file.
    std::filesystem::remove(c.file(f));
    try {
      ReadUsersSys(f.dc);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, dos::kFileNotFound) << c.what;
    }
  }
}

// USERS.SYS holds the level in two bytes and the users file in one, so 256 and -5 can be read but
// not written back.
TEST(UsersSys, ASecurityLevelOutsideAByteIsError5AndNoFileIsWritten) {
  for (int secLevel : {256, -5}) {
    Kind2 f(UsersSysRecord(1500, kUsersSysLong).Int(145, secLevel));
    // Outside the try block on purpose: the read has to accept the level, and only the write-back
    // may raise the error.
    ReadUsersSys(f.dc);
    try {
      f.VisitEnds(17, 33);
      ADD_FAILURE() << "no error for " << secLevel;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, dos::kIllegalFunctionCall);
    }
    // The level must be converted before the first file is written, or a visit that fails here
    // would leave the files disagreeing.
    EXPECT_TRUE(f.NothingWritten()) << secLevel;
  }
}

}  // namespace
}  // namespace dropfiles
