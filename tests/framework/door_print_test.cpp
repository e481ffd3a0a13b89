/*
 * Checks the door's print, new line and clear calls by the exact bytes that reach the caller, the
 * local screen and the cursor kept in the screen state. Output for the caller is composed in the
 * link and goes out only at a flush or a wait, while the local console gets it at once. Tests
 * therefore read the caller's side through a helper that flushes first, except where the number of
 * sends is itself the point.
 */
#include "framework/door_print.h"

#include <gtest/gtest.h>

#include "dos/fake_clock.h"
#include "dropfiles/formats.h"
#include "fakes/door_rig.h"
#include "framework/com.h"
#include "framework/delay.h"

namespace framework {
namespace {

const std::string E = "\x1b";

struct Rig : fakes::DoorRig<> {
  fakes::FakeLine* line = UseLine();

  // What reached the caller, once the composed output is sent.
  const std::string& Sent() {
    ComFlush(link);
    return line->sent;
  }

  // The record uses -1 for on and 0 for off. The fake line is already attached when this body
  // runs, as members are initialised before it.
  explicit Rig(bool ansi = true, bool color = true) {
    session.Record.AnsiMode = ansi ? -1 : 0;
    session.Record.ColorMode = color ? -1 : 0;
    session.Record.LocalDisplay = -1;
  }
};

TEST(DoorPrint, TwoLetterSpanExampleGivesExactBytes) {
  Rig d;
  DoorPrint(d.door, "@Hi@ there", {.Fore = 7, .Codes = true});
  // The order is position, base colour, reset, span colour and text, reset, base colour with the
  // rest, and a final reset.
  std::string expected = E + "[1;1f" + E + "[0;37;40m" + E + "[0m" + E + "[1;36;40mHi" + E + "[0m" + E +
                         "[0;37;40m there" + E + "[0m";
  EXPECT_EQ(d.Sent(), expected);
  EXPECT_EQ(d.con.written, expected);  // the local screen gets the same sequence
  // Eight visible characters from column 1 leave the cursor at 9; the marks and sequences do not
  // count.
  EXPECT_EQ(d.screen.CursorCol, 9);
}

TEST(DoorPrint, WithoutAnsiOnlyVisibleText) {
  Rig d(false);
  DoorPrint(d.door, "@Hi@ there", {.Fore = 7, .Codes = true});
  EXPECT_EQ(d.Sent(), "Hi there");
}

TEST(DoorPrint, ColorModeZeroKeepsPositionAndReset) {
  Rig d(true, false);
  DoorPrint(d.door, "@Hi@ there", {.Fore = 7, .Row = 3, .Col = 5, .Codes = true});
  EXPECT_EQ(d.Sent(), E + "[3;5fHi there" + E + "[0m");
}

TEST(DoorPrint, CentresByVisibleLength) {
  struct {
    size_t len;
    int startCol;
    int expectCol;
  } cases[] = {{20, 5, 30}, {79, 5, 1}, {80, 5, 1}, {81, 5, 5}, {0, 5, 40}};
  // 20 characters start at (80 - 20) / 2 = 30. For 79 and 80 the division gives 0, which is raised
  // to 1, and 81 do not fit, so the cursor's column 5 stays.
  for (auto c : cases) {
    Rig d;
    d.screen.CursorCol = c.startCol;
    PrintOutput out =
        ComposeDoorPrint(d.screen, d.session.Record, std::string(c.len, 'x'), {.Center = Centring::kCentred});
    EXPECT_EQ(out.Col, c.expectCol) << c.len;
  }
}

TEST(DoorPrint, ClampsColumnAndRow) {
  Rig d;
  d.screen.CursorCol = 75;
  DoorPrint(d.door, "0123456789", {.Fore = 7});
  // 75 and 10 characters would make 85, which is held at the last column.
  EXPECT_EQ(d.screen.CursorCol, 80);
  d.screen.CursorRow = 23;
  DoorNewLine(d.door, 2);
  EXPECT_EQ(d.screen.CursorRow, 23);
  EXPECT_EQ(d.screen.CursorCol, 1);
}

// The start takes the cursor from the console, which may stand on the bar's
// rows; prints stay on the text rows.
TEST(DoorPrint, CursorTakenFromTheConsoleStaysOnATextRow) {
  Rig d;
  d.con.GotoXY(25, 7);
  FollowConsoleCursor(d.screen);
  EXPECT_EQ(d.screen.CursorRow, 23);
  EXPECT_EQ(d.screen.CursorCol, 7);
}

TEST(DoorPrint, BeepOnlyForTheCaller) {
  Rig d(false);
  DoorPrint(d.door, "ding", {.Fore = 7, .Beep = true});
  EXPECT_EQ(d.Sent(), "ding\x07");
  EXPECT_EQ(d.con.written, "ding");
}

TEST(DoorPrint, LocalModeSendsNothingToTheLine) {
  Rig d;
  // Set after the constructor, this overrides an attached line: only the console gets the text.
  d.session.Record.LocalMode = 1;
  DoorPrint(d.door, "x", {.Fore = 7, .NewLine = true});
  EXPECT_EQ(d.Sent(), "");
  EXPECT_NE(d.con.written, "");
}

TEST(DoorPrint, AScreenReachesTheCallerInOneSendAtTheNextWait) {
  Rig d;
  d.link.CarrierEventArmed = true;
  DoorCls(d.door, 0);
  DoorPrint(d.door, "header", {.Fore = 14, .NewLine = true});
  DoorPrint(d.door, "quote", {.NewLine = true});
  // Three calls have only filled the composed output; the wait below sends it in one piece. The -1
  // shows that the wait returned normally.
  EXPECT_EQ(d.line->sends, 0);
  EXPECT_EQ(d.Visit([&] { Delay(d.door, 1); }), -1);
  EXPECT_EQ(d.line->sends, 1);
  EXPECT_NE(d.line->sent.find("header"), std::string::npos);
  EXPECT_NE(d.line->sent.find("quote"), std::string::npos);
}

TEST(DoorPrint, AHangUpWhileTheScreenGoesOutEndsTheVisitBeforeTheWait) {
  Rig d;
  d.link.CarrierEventArmed = true;
  // Printing does not touch the line, so the lost carrier is noticed only when the wait sends the
  // output. The visit then ends with 0 before the five seconds are slept.
  d.line->carrierLost = true;
  d.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kGtUser);  // nothing to write back
  DoorPrint(d.door, "quote", {.NewLine = true});
  EXPECT_EQ(d.Visit([&] { Delay(d.door, 5); }), 0);
  EXPECT_LT(d.clock.totalSlept, 1.0);
  EXPECT_NE(d.con.written.find("Carrier lost ..."), std::string::npos);
}

TEST(DoorNewLine, PastRow23SendsAnExtraLineEndUnlessLastKeyWasCr) {
  Rig d(false);
  d.screen.CursorRow = 23;
  DoorNewLine(d.door, 1);
  // The cursor is held at row 23, and the second line end is the extra one. After a carriage
  // return as the last key only one goes out.
  EXPECT_EQ(d.Sent(), "\r\n\r\n");
  d.line->sent.clear();
  d.link.InputText = "\r";
  DoorNewLine(d.door, 1);
  EXPECT_EQ(d.Sent(), "\r\n");
  d.line->sent.clear();
  DoorNewLine(d.door, 0);
  EXPECT_EQ(d.Sent(), "");
}

TEST(DoorCls, SendsClearInTheNormalisedBackground) {
  struct {
    int back;
    bool ansi;
    std::string sent;
  } cases[] = {
      {12, true, E + "[1;37;41m" + E + "[2J"}, {40, true, E + "[1;37;40m" + E + "[2J"}, {3, false, "\f"}};
  // Background 12 loses 8 and becomes red, ANSI 41, and 40 ends as black. Without ANSI a form feed
  // clears the screen whatever the background.
  for (const auto& c : cases) {
    Rig d(c.ansi);
    d.screen.CursorRow = 9;
    DoorCls(d.door, c.back);
    EXPECT_EQ(d.Sent(), c.sent);
    EXPECT_EQ(d.screen.CursorRow, 1);
  }
}

}  // namespace
}  // namespace framework
