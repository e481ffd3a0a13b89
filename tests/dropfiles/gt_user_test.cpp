#include "dropfiles/gt_user.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

// Level character, then first name, last name, an unused word, the rate word,
// the terminal word, the last call, minutes allowed, minutes left, logon time.
const char* kLine = "A Dana Whitfield 7 2400,9600 ANSI 10/29/24 60 45 10:20";

// The clock and the configuration are set before the read because the record is worked out from
// both. The defaults, 10:30 and four configuration lines, fit the logon time of kLine and name no
// port or node.
struct Read : fakes::DropRead {
  explicit Read(const std::string& bytes, int hour = 10, int minute = 30,
                std::vector<std::string> config = {"drop", "bbs", "first", "last"})
      : DropRead("GTUSER.BBS", bytes, ReadGtUserAfterConfig, [&](fakes::DropFixture& fx) {
          fx.configLines = std::move(config);
          fx.clock.now.hour = hour;
          fx.clock.now.minute = minute;
        }) {}
};

TEST(GtUser, ReadsTheWordsOfItsOneLine) {
  Read r(std::string(kLine) + "\r\n");
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.SecLevel, 52);
  EXPECT_EQ(rec.FirstName, "Dana");
  EXPECT_EQ(rec.LastName, "Whitfield");
  EXPECT_EQ(rec.UserName, "Dana Whitfield");
  EXPECT_EQ(rec.DteRate, "2400");
  EXPECT_EQ(rec.BaudRate, "9600");
  EXPECT_EQ(rec.LocalMode, 0);
  EXPECT_EQ(rec.ColorMode, -1);
  EXPECT_EQ(rec.AnsiMode, 0);
  EXPECT_EQ(rec.LastDate, "10/29/24");
  EXPECT_EQ(rec.LogonTime, "10:20");
  EXPECT_EQ(rec.LogonMinute, 620);
  EXPECT_EQ(rec.TimeLeft, 35);  // the smaller of 60 and 45, less the 10 minutes since logon
  EXPECT_EQ(rec.LocalDisplay, -1);
  EXPECT_EQ(rec.ComPort, 1);  // a four-line configuration
  EXPECT_EQ(rec.NodeNum, 1);
}

TEST(GtUser, TimeLeftAcrossMidnight) {
  // Either number may be the limit: 40 and 45 with 10 minutes gone leave 30. From 23:55 to 00:05
  // is 5 + 5 minutes, so 45 becomes 35.
  struct {
    const char* minutes;  // words 7 and 8
    const char* logon;
    int hour, minute, left;
  } cases[] = {{"60 45", "10:20", 10, 30, 35},
               {"40 45", "10:20", 10, 30, 30},
               {"60 45", "23:55", 0, 5, 35},  // the 10 minutes before and after midnight count
               {"60 45", "10:30", 10, 30, 45}};
  for (const auto& c : cases) {
    std::string line = std::string("A Dana Whitfield 7 9600 ANSI 10/29/24 ") + c.minutes + " " + c.logon;
    Read r(line, c.hour, c.minute);
    EXPECT_EQ(r.f.rec.TimeLeft, c.left) << c.minutes << " " << c.logon;
  }
}

TEST(GtUser, SecurityLevelFromTheFirstCharacter) {
  // Levels fall as characters rise within a group: 0 to 9 give 62 to 53, A to Z give 52 to 27, a
  // to z give 26 to 1. Anything else gives 63. The unsigned type keeps 0x82 at 130, where a signed
  // char could turn negative.
  struct {
    unsigned char c;
    int level;
  } cases[] = {{'0', 62}, {'9', 53}, {'A', 52}, {'Z', 27}, {'a', 26}, {'z', 1}, {'#', 63}, {0x82, 63}};
  for (const auto& c : cases) EXPECT_EQ(SecLevelOfGtChar(c.c), c.level) << c.c;
  Read r("0 Dana Whitfield 7 9600 ANSI 10/29/24 60 45 10:20");
  EXPECT_EQ(r.f.rec.SecLevel, 62);
}

TEST(GtUser, RateTerminalAndNameWords) {
  // A comma parts the rate word into port rate and caller rate; without one the port rate stays
  // empty. LOCAL counts in the second half too. A semicolon stands for a blank last name, and
  // colour needs ANSI in capitals.
  struct {
    const char* words;  // words 2 to 5
    const char* lastName;
    const char* dte;
    const char* baud;
    int localMode, color;
  } cases[] = {{"Whitfield 7 9600 ANSI", "Whitfield", "", "9600", 0, -1},
               {"; 7 2400,9600 ansi", " ", "2400", "9600", 0, 0},
               {"Whitfield 7 LOCAL TTY", "Whitfield", "", "LOCAL", 1, 0},
               {"Whitfield 7 0,LOCAL ANSI", "Whitfield", "0", "LOCAL", 1, -1}};
  for (const auto& c : cases) {
    Read r(std::string("A Dana ") + c.words + " 10/29/24 60 45 10:20");
    EXPECT_EQ(r.f.rec.LastName, c.lastName) << c.words;
    // For the semicolon case the full name ends in two blanks, the separator and the blank last
    // name.
    EXPECT_EQ(r.f.rec.UserName, std::string("Dana ") + c.lastName) << c.words;
    EXPECT_EQ(r.f.rec.DteRate, c.dte) << c.words;
    EXPECT_EQ(r.f.rec.BaudRate, c.baud) << c.words;
    EXPECT_EQ(r.f.rec.LocalMode, c.localMode) << c.words;
    EXPECT_EQ(r.f.rec.ColorMode, c.color) << c.words;
  }
}

TEST(GtUser, ABlankRightAfterTheSixthDoesNotEndAWord) {
  // The sixth blank follows ANSI. The one beside it must not count as an empty date word, or the
  // date and both minute counts would move by one place.
  Read r("A Dana Whitfield 7 9600 ANSI  10/29/24 60 45 10:20");
  EXPECT_EQ(r.f.rec.LastDate, "10/29/24");
  EXPECT_EQ(r.f.rec.TimeLeft, 35);
}

TEST(GtUser, PortAndNodeFromTheConfiguration) {
  // Values below 1 are raised to 1, so port 0 and node -2 both become 1, while ComPortName keeps
  // the text "0" as it was configured.
  struct {
    std::vector<std::string> extra;  // configuration lines 5 and 6
    const char* portName;
    int port, node;
  } cases[] = {{{}, "", 1, 1}, {{"2"}, "2", 2, 1}, {{"3", "7"}, "3", 3, 7}, {{"0", "-2"}, "0", 1, 1}};
  for (const auto& c : cases) {
    std::vector<std::string> config = {"drop", "bbs", "first", "last"};
    config.insert(config.end(), c.extra.begin(), c.extra.end());
    Read r(kLine, 10, 30, config);
    EXPECT_EQ(r.f.rec.ComPortName, c.portName);
    EXPECT_EQ(r.f.rec.ComPort, c.port) << c.portName;
    EXPECT_EQ(r.f.rec.NodeNum, c.node) << c.portName;
  }
}

TEST(GtUser, BadRecordsEndInTheErrorReportAndTheFileStaysAsItWas) {
  // The first case lacks the logon time, so the last word that is needed never ends. A line of
  // blanks gives error 5, but a file without any bytes gives 62, and 40000 minutes do not fit a
  // 16-bit integer, giving 6.
  struct {
    const char* bytes;
    int err;
  } cases[] = {{"A Dana Whitfield 7 9600 ANSI 10/29/24 60 45", 5},  // a word without its end
               {"ADana", 5},
               {"\r\n", 5},
               {"    \r\n", 5},
               {"", 62},
               {"A Dana Whitfield 7 9600 ANSI 10/29/24 40000 45 10:20", 6}};
  for (const auto& c : cases) {
    fakes::DropFixture f;
    f.Use("GTUSER.BBS", c.bytes);
    try {
      ReadGtUserAfterConfig(f.dc);
      ADD_FAILURE() << c.bytes;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, c.err) << c.bytes;
    }
    EXPECT_EQ(vt::ReadFile(f.openPath), c.bytes);
  }
  fakes::DropFixture f;
  // The folder exists but the file was never written, so opening it fails and the error must carry
  // this reader's location.
  f.openPath = f.dir.File("GTUSER.BBS");
  EXPECT_EQ(fakes::MissingAt([&] { ReadGtUserAfterConfig(f.dc); }), kGtUserLocation);
}

}  // namespace
}  // namespace dropfiles
