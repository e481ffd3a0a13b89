/*
 * Checks what a caller and the local screen get when the door ends, and whether the line is
 * released. The farewell argument chooses between a thank-you text and none, and the session's
 * record decides on ANSI or plain text and on a local run. Each test alters the rig first, runs
 * the exit once and then reads the bytes the fake line gathered.
 */
#include "framework/door_exit.h"

#include <gtest/gtest.h>

#include "fakes/door_rig.h"

namespace framework {
namespace {

struct Remote : fakes::RemoteRig {
  using RemoteRig::RemoteRig;

  int Exit(const std::string& farewell) {
    return Visit([&] { DoorExit(door, farewell); });
  }
};

TEST(DoorExit, PlainFarewellIsPaddedAndTheLineReleased) {
  Remote r;
  EXPECT_EQ(r.Exit("y"), 0);
  EXPECT_EQ(r.line->sent.substr(0, 2), "\r\n");
  // The 20 characters here and a door name of 16 make 36, so (80 - 36) / 2 = 22 blanks come first.
  EXPECT_EQ(r.line->sent.substr(2, 22 + 20), std::string(22, ' ') + "Thank you for using ");
  EXPECT_NE(r.line->sent.find("Please wait while The Board reloads. \r\n"), std::string::npos);
  EXPECT_TRUE(r.line->closed);
}

TEST(DoorExit, AnsiFarewellIsCentredWithColourSpans) {
  Remote r;
  // -1 is the value for on in these fields.
  r.session.Record.AnsiMode = r.session.Record.ColorMode = -1;
  r.Exit("Y");
  // 36 visible characters: column 22.
  EXPECT_NE(
      r.line->sent.find("\x1b[2;22f\x1b[1;33;40mThank you for using \x1b[0m\x1b[1;31;40mQuote Of The Day"),
      std::string::npos)
      << r.line->sent;
}

TEST(DoorExit, NoFarewellForN) {
  Remote r;
  r.Exit("N");
  EXPECT_EQ(r.line->sent, "");
}

TEST(DoorExit, LongDoorNameGivesPadOne) {
  Remote r;
  // 58 and 20 characters make 78, which leaves (80 - 78) / 2 = 1 blank.
  r.session.DoorName = std::string(58, 'D');
  r.Exit("Y");
  EXPECT_EQ(r.line->sent.substr(2, 21), " Thank you for using ");
}

TEST(DoorExit, UnknownKindShowsTheNoticeAndStillEnds) {
  Remote r;
  // Without a drop file format there is nothing to write back to, which brings up the notice.
  r.session.DropFile = nullptr;
  EXPECT_EQ(r.Exit("N"), 0);
  EXPECT_NE(r.con.written.find("Error writing System File!!"), std::string::npos);
  EXPECT_GE(r.clock.totalSlept, 3.5);
  EXPECT_TRUE(r.line->closed);
}

TEST(DoorExit, LocalRunWritesNothingAndSaysReturning) {
  Remote r({"LOCAL"});
  r.session.DropFile = nullptr;
  r.session.Record.LocalMode = 1;
  EXPECT_EQ(r.Exit("Y"), 0);
  EXPECT_EQ(r.con.written, "\r\nReturning you to DOS\r\n");
  EXPECT_EQ(r.line->sent, "");
  EXPECT_FALSE(r.line->closed);
}

// The BBS's name from the sysop's words reaches the caller with its control
// bytes drawn, not obeyed.
TEST(DoorExit, ControlBytesInTheBoardsNameNeverReachTheCaller) {
  Remote r;
  // The blank after \x07 is needed: B is a hex digit and would become part of the escape.
  r.session.BbsName = "Evil\x1b[2J\x07 Board";
  r.session.Record.AnsiMode = -1;
  EXPECT_EQ(r.Exit("Y"), 0);
  const std::string& sent = r.line->sent;
  // Escape is drawn as < and the bell as the dot 0xF9.
  EXPECT_NE(sent.find("Evil<[2J\xF9 Board"), std::string::npos) << sent;
  EXPECT_EQ(sent.find('\x07'), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[2J"), std::string::npos);
}

}  // namespace
}  // namespace framework
