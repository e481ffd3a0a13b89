/*
 * Drives the screen model with text, placed rows and colours, and checks what it sends to the
 * terminal. Rendered feeds that output to a terminal emulator, so that the cells and the cursor
 * can be compared with what the model believes. The two must agree at each step: the model sends
 * only changes, so after a difference later output would land in the wrong place. Other tests
 * compare the bytes themselves, or the output of two models given the same text in different
 * pieces.
 */
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen.h"

namespace console {
namespace {

// The model's output rendered by a real terminal emulator of the same size.
struct Rendered {
  ScreenModel model{Encoding::kUtf8};
  std::string replies;
  // The callback appends to replies, which is therefore declared first; it also holds this, so a
  // Rendered must stay where it was made.
  vt::Screen screen{kRows, kCols, [this](std::string_view r) { replies += r; }};

  void Write(std::string_view text) {
    model.Write(text);
    Pump();
  }
  // Settle comes before TakeOutput so that a cursor move still owed is among the bytes the
  // emulator gets; the cursor comparison relies on that.
  void Pump() {
    model.Settle();
    screen.Feed(model.TakeOutput());
  }
  void ExpectCursorAgrees() const {
    EXPECT_EQ(screen.Cursor().row, model.Row());
    EXPECT_EQ(screen.Cursor().col, model.Col());
  }
};

TEST(ScreenModelTest, FirstGlyphPlacesCursorAndColourThenOnlyChangesAreSent) {
  ScreenModel model(Encoding::kUtf8);
  model.Write("A");
  // The first glyph brings colour and position with it, since nothing is known of the terminal
  // yet; the B after it needs neither.
  EXPECT_EQ(model.TakeOutput(), "\x1b[0;37;40m\x1b[1;1HA");
  model.Write("B");
  // 30 is 16 for blink plus 14 for yellow. The PC numbers red 4 and yellow 8 + 6 where ANSI has 1
  // and bold 3, hence 5, 1;33 and 41 in the sequence.
  model.SetColor(30, 4);  // blinking yellow on red
  model.Write("C");
  EXPECT_EQ(model.TakeOutput(), "B\x1b[0;1;5;33;41mC");
  model.GotoXY(3, 4);
  model.Settle();
  EXPECT_EQ(model.TakeOutput(), "\x1b[3;4H");
}

TEST(ScreenModelTest, NothingIsSentBeforeAnythingIsAsked) {
  ScreenModel model(Encoding::kUtf8);
  model.Settle();
  EXPECT_EQ(model.TakeOutput(), "");
}

// Text to write and the cursor position, counted from 1, that it must leave.
struct PositionCase {
  const char* text;
  int row;
  int col;
};

// Moves stop at the edges of the 25 by 80 screen: nine up from row 5 ends on row 1. A count of 0
// works as 1, so the two downward moves go from row 5 to 7. A tab from column 1 goes to 9, and the
// X after it leaves the cursor on 10.
TEST(ScreenModelTest, ControlsAndSequencesMoveTheCursorAsDosDoes) {
  const std::string eighty(80, 'x');
  // clang-format off
  const std::vector<PositionCase> cases = {
      {"abc", 1, 4},
      {"\x1b[10;20H", 10, 20},
      {"\x1b[10;20H\x1b[H", 1, 1},
      {"\x1b[99;99f", 25, 80},
      {"\x1b[;7H", 1, 7},
      {"\x1b[5;5H\x1b[2A", 3, 5},
      {"\x1b[5;5H\x1b[9A", 1, 5},
      {"\x1b[5;5H\x1b[B\x1b[0B", 7, 5},
      {"\x1b[5;5H\x1b[3C", 5, 8},
      {"\x1b[5;5H\x1b[99C", 5, 80},
      {"\x1b[5;5H\x1b[9D", 5, 1},
      {"\x1b[5;5H\x1b[s\x1b[1;1Hxy\x1b[u", 5, 5},
      {"ab\b\b\b", 1, 1},
      {"\tX", 1, 10},
      {"\x1b[1;8H\t", 1, 9},
      {"\x1b[1;79H\t", 1, 80},
      {"\x1b[3;7Hx\r", 3, 1},
      {"\x1b[3;7H\n", 4, 7},  // LF keeps the column
      {"\x1b[25;7H\n", 25, 7},
      {"\x1b[9;9H\x1b[2J", 1, 1},
      {"\x1b[9;9H\x1b[K\x1b[J", 9, 9},
  };
  // clang-format on
  for (const auto& c : cases) {
    Rendered r;
    r.Write(c.text);
    EXPECT_EQ(r.model.Row(), c.row) << c.text;
    EXPECT_EQ(r.model.Col(), c.col) << c.text;
    r.ExpectCursorAgrees();
  }
}

TEST(ScreenModelTest, SelectGraphicsKeepsThePcColours) {
  // The first two numbers are PC colours: in 1;31;44 ANSI red 1 becomes 4 and bold adds 8, which
  // makes 12, and ANSI blue 4 becomes 1. The flags are blink and reverse.
  struct Case {
    const char* text;
    Attribute attr;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"\x1b[1;31;44m", {12, 1, false, false}},
      {"\x1b[5;32m", {2, 0, true, false}},
      {"\x1b[1;36m\x1b[22m", {3, 0, false, false}},
      {"\x1b[1;5;33;41m\x1b[0m", {7, 0, false, false}},
      {"\x1b[5m\x1b[25;7m", {7, 0, false, true}},
      {"\x1b[m", {7, 0, false, false}},
  };
  // clang-format on
  for (const auto& c : cases) {
    ScreenModel model(Encoding::kUtf8);
    model.Write(c.text);
    EXPECT_EQ(model.Attr(), c.attr) << c.text;
  }
  Rendered r;
  r.Write("\x1b[1;5;33;41mY");
  // A background of 9 comes out as 1, as the check on Z below shows: the eighth colour and those
  // above it have no bright form there.
  r.model.SetColor(3, 9);
  r.Write("Z");
  const vt::Cell y = r.screen.At(1, 1);
  EXPECT_EQ(y.fg, 14);
  EXPECT_EQ(y.bg, 4);
  EXPECT_TRUE(y.blink);
  EXPECT_EQ(r.screen.At(1, 2).fg, 3);
  EXPECT_EQ(r.screen.At(1, 2).bg, 1);
  EXPECT_FALSE(r.screen.At(1, 2).blink);
}

TEST(ScreenModelTest, NoTextCanSteerTheTerminal) {
  // A sequence the model does not act on has to appear as glyphs, its ESC as an arrow, instead of
  // reaching the terminal as a command.
  struct Case {
    std::string text;
    const char* shown;  // row 1 as the terminal shows it
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"\x1b]0;title\x07", "←]0;title•"},
      {"\x1b" "c", "←c"},
      {"\x1b[?1049h", "←[?1049h"},
      {"\x1b[?25l", "←[?25l"},
      {"\x1b[6n", "←[6n"},
      {"\x1b[1 q", "←[1 q"},
      {"\x9b" "2J", "¢2J"},
      {"\x1b\x1bZ", "←←Z"},
      {"\x1b" "P1$r\x1b\\", "←P1$r←\\"},
      {"\x1b[;;;;;;;;;;;;;;;;m", "←[;;;;;;;;;;;;;;;;m"},  // 17 parameters
      {"\x1b[" + std::string(40, '1') + "H", nullptr},
  };
  // clang-format on
  for (const auto& c : cases) {
    Rendered r;
    r.Write(c.text);
    // The null entry is the sequence with 40 digits, whose expected row is built here; none of the
    // digits may be lost.
    const std::string expected = c.shown ? c.shown : "←[" + std::string(40, '1') + "H";
    EXPECT_EQ(r.screen.Row(1), expected) << c.text;
    EXPECT_TRUE(r.screen.CursorVisible()) << c.text;
    // A terminal answers the query ESC [ 6n, so an empty reply shows that it arrived as text only.
    EXPECT_EQ(r.replies, "") << c.text;
    r.ExpectCursorAgrees();
  }
}

TEST(ScreenModelTest, EveryControlByteThatDoesNotActIsItsGlyph) {
  std::string text;
  for (int b = 0; b < 0x20; ++b) {
    // The five bytes left out move the cursor or start a sequence.
    if (b != '\b' && b != '\t' && b != '\n' && b != '\r' && b != 0x1B) text += static_cast<char>(b);
  }
  text += '\x7f';
  Rendered r;
  r.Write(text);
  // 32 control bytes less the 5 that act, plus 0x7F, make 28 cells; the blank in front is the zero
  // byte.
  EXPECT_EQ(r.screen.Text(1, 1, 28), " ☺☻♥♦♣♠•♂♀♫☼►◄↕‼¶§▬↨↑↓→∟↔▲▼⌂");
  EXPECT_EQ(r.screen.Bells(), 0);
  r.ExpectCursorAgrees();
}

TEST(ScreenModelTest, SequenceSplitAcrossWritesStillActs) {
  Rendered r;
  r.Write("\x1b");
  r.Write("[5;");
  r.Write("10H*");
  EXPECT_EQ(r.screen.At(5, 10).text, "*");
  r.Write("\x1b[");
  r.Write("?25l");
  // The ESC and bracket from the earlier write must not be lost when the question mark shows that
  // the sequence is not one to act on: all six characters appear, right after the star.
  EXPECT_EQ(r.screen.Text(5, 11, 6), "←[?25l");
  EXPECT_TRUE(r.screen.CursorVisible());
}

TEST(ScreenModelTest, WritingColumnEightyMovesToTheNextLineAtOnce) {
  Rendered r;
  r.model.GotoXY(5, 1);
  r.Write(std::string(80, 'a'));
  EXPECT_EQ(r.model.Row(), 6);
  EXPECT_EQ(r.model.Col(), 1);
  // A terminal holds its cursor on column 80 with a wrap pending, so agreement here means that the
  // output itself moved it to the next row.
  r.ExpectCursorAgrees();
  r.Write("b");
  EXPECT_EQ(r.screen.Row(5), std::string(80, 'a'));
  EXPECT_EQ(r.screen.Row(6), "b");

  // At the bottom the screen scrolls.
  r.model.GotoXY(25, 1);
  r.Write(std::string(80, 'c') + "d");
  // The wrap on row 25 scrolls everything up by one: the row of c goes to 24 and the row of a from
  // 5 to 4.
  EXPECT_EQ(r.screen.Row(24), std::string(80, 'c'));
  EXPECT_EQ(r.screen.Row(25), "d");
  EXPECT_EQ(r.screen.Row(4), std::string(80, 'a'));
  r.ExpectCursorAgrees();
}

TEST(ScreenModelTest, LineEndsAtTheViewportBottomScrollOnlyTheViewport) {
  Rendered r;
  r.model.PutText(1, 1, "top");
  r.model.PutText(24, 1, "status");
  r.model.PutText(25, 1, "bar");
  r.model.SetViewport(2, 23);
  r.model.GotoXY(22, 1);
  // The second and third line ends fall on row 23 and each scrolls rows 2 to 23 up by one, so
  // "one" goes from row 22 to 20 and row 23 ends up blank.
  r.Write("one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(r.screen.Row(1), "top");
  EXPECT_EQ(r.screen.Row(20), "one");
  EXPECT_EQ(r.screen.Row(21), "two");
  EXPECT_EQ(r.screen.Row(22), "three");
  EXPECT_EQ(r.screen.Row(23), "");
  EXPECT_EQ(r.screen.Row(24), "status");
  EXPECT_EQ(r.screen.Row(25), "bar");
  r.ExpectCursorAgrees();

  // Below the viewport nothing scrolls; a wrap there stays on the row.
  r.model.GotoXY(25, 75);
  r.Write("0123456789");
  // Six digits fill columns 75 to 80, and the other four start again at column 1, over "bar".
  EXPECT_EQ(r.screen.Row(25), "6789" + std::string(70, ' ') + "012345");
  EXPECT_EQ(r.screen.Row(24), "status");
  r.ExpectCursorAgrees();

  // The region may also come as text.
  r.Write("\x1b[1;25r\x1b[25;1H\n");
  // With the region now reaching row 25, a line feed there scrolls, and the row's text moves up to
  // 24.
  EXPECT_EQ(r.screen.Row(24).substr(0, 4), "6789");
}

TEST(ScreenModelTest, PutTextShowsEveryByteAndStopsAtColumnEighty) {
  Rendered r;
  // Six cells remain from column 75, so the text is cut after the bracket; the line end and the
  // ESC take a cell each and do not act.
  r.model.PutText(3, 75, "ab\r\n\x1b[2Jcdef");
  r.Pump();
  EXPECT_EQ(r.screen.Text(3, 75, 6), "ab♪◙←[");
  EXPECT_EQ(r.screen.Row(4), "");
  EXPECT_EQ(r.model.Col(), 80);
  r.ExpectCursorAgrees();
  // The terminal holds a wrap pending there; the model writes on column 80.
  r.Write("Z");
  EXPECT_EQ(r.screen.At(3, 80).text, "Z");
  EXPECT_EQ(r.screen.Row(4), "");
  r.ExpectCursorAgrees();
  // Rows outside 1 to 25 are ignored: nothing is sent, and the cursor stays on row 4, where
  // writing the Z in column 80 left it.
  r.model.PutText(0, 1, "x");
  r.model.PutText(26, 1, "x");
  EXPECT_EQ(r.model.TakeOutput(), "");
  EXPECT_EQ(r.model.Row(), 4);
}

TEST(ScreenModelTest, ClearUsesTheCurrentBackground) {
  Rendered r;
  r.Write("junk");
  r.model.SetColor(15, 1);
  r.model.Clear();
  r.Pump();
  EXPECT_EQ(r.screen.Row(1), "");
  // This cell was never written to, so its blue can only come from the clearing.
  EXPECT_EQ(r.screen.At(10, 40).bg, 1);
  r.ExpectCursorAgrees();
}

TEST(ScreenModelTest, HostileBytesNeverPutModelAndTerminalApart) {
  // Random text rich in ESC, '[', digits and finals, cut at random points.
  Rendered r;
  unsigned seed = 12345;
  // The fixed seed makes a failure repeatable; the shift drops the low bits, which repeat after
  // short periods in a generator of this kind.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const std::string alphabet = "\x1b\x1b[[;0123456789HfABCDsuJKmr?\r\n\b\t\x9b\x07xy ";
  for (int chunk = 0; chunk < 400; ++chunk) {
    std::string text;
    const unsigned len = next() % 24;
    for (unsigned i = 0; i < len; ++i) {
      const unsigned pick = next();
      // One pick in five gives an arbitrary byte, the others a character of the alphabet, where
      // ESC stands twice to come up more often.
      text += pick % 5 == 0 ? static_cast<char>(pick >> 3) : alphabet[pick % alphabet.size()];
    }
    r.Write(text);
    // Compared after each chunk, so also while a sequence is cut off in the middle.
    r.ExpectCursorAgrees();
  }
  EXPECT_EQ(r.replies, "");
}

// Runs of glyphs go out without a check per glyph; the bytes sent must be the
// ones a byte at a time sends, on rows in and out of view and at column 80.
TEST(ScreenModelTest, ARunOfTextSendsWhatItsBytesOneByOneSend) {
  unsigned seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const std::string alphabet =
      "\x1b[;0123456789Hm\r\n\b\t\x07"
      "abcdefgh \xc4\xdb";
  for (int visible : {25, 20}) {
    for (Encoding encoding : {Encoding::kUtf8, Encoding::kCp437}) {
      ScreenModel whole(encoding), bytes(encoding);
      whole.SetVisibleRows(visible);
      bytes.SetVisibleRows(visible);
      for (int chunk = 0; chunk < 600; ++chunk) {
        std::string text;
        const unsigned len = next() % 120;
        // Mostly plain text, now and then a control or a sequence.
        for (unsigned i = 0; i < len; ++i) {
          const unsigned pick = next();
          text += pick % 4 == 0 ? alphabet[pick % alphabet.size()] : static_cast<char>('a' + pick % 26);
        }
        if (chunk % 7 == 0) {
          const int row = static_cast<int>(next() % 25) + 1, col = static_cast<int>(next() % 80) + 1;
          whole.PutText(row, col, text);
          // An empty text gives the loop below no turns, so this call makes sure that both models
          // are asked for the same position.
          bytes.PutText(row, col, "");
          // Ends at column 80, where the single call for the whole text stops too.
          for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kCols; ++i)
            bytes.PutText(row, col + static_cast<int>(i), text.substr(i, 1));
        } else {
          whole.Write(text);
          for (char c : text) bytes.Write(std::string(1, c));
        }
        // The first difference ends the test, since the chunks after it would start from unequal
        // states.
        ASSERT_EQ(whole.TakeOutput(), bytes.TakeOutput()) << "chunk " << chunk;
        ASSERT_EQ(whole.Row(), bytes.Row());
        ASSERT_EQ(whole.Col(), bytes.Col());
      }
    }
  }
}

TEST(ScreenModelTest, Cp437TerminalGetsTheBytesWithControlsAsDots) {
  ScreenModel model(Encoding::kCp437);
  model.Write(
      "\x01\x9b\xc4"
      "A\x7f");
  const std::string out = model.TakeOutput();
  // Only the tail is compared, because colour and position come first. 0x9B turns into a dot like
  // the controls, as terminals may take it for ESC [, while 0xC4 goes out unchanged.
  EXPECT_EQ(out.substr(out.size() - 5),
            "..\xc4"
            "A.");
}

TEST(ScreenModelTest, RestoreSequenceLeavesCursorAtTrackedPosition) {
  Rendered r;
  r.model.SetViewport(1, 23);
  r.model.SetColor(14, 4);
  r.model.ShowCursor(false);
  r.Write("\x1b[12;34Hx\n");
  // The x leaves the cursor in column 35 and the line feed takes it to row 13. Setting a scrolling
  // region sends a terminal's cursor home, so the place has to survive that.
  r.screen.Feed(r.model.RestoreSequence());
  EXPECT_TRUE(r.screen.CursorVisible());
  EXPECT_EQ(r.screen.Cursor().row, 13);
  EXPECT_EQ(r.screen.Cursor().col, 35);
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(ScreenModelTest, ShortTerminalLosesTheBottomRowsInsteadOfOverpaintingThem) {
  ScreenModel model(Encoding::kUtf8);
  model.SetVisibleRows(24);
  vt::Screen screen{24, kCols, [](std::string_view) {}};
  model.SetViewport(1, 23);
  model.PutText(24, 1, "top bar row");
  // Row 25 is past the 24 visible rows; a terminal asked to go there would stop on row 24 and
  // overwrite the bar just put there.
  model.PutText(25, 1, "bottom bar row");
  model.GotoXY(23, 1);
  model.Write("text\r\nscrolls");
  model.Settle();
  screen.Feed(model.TakeOutput());
  // The line end on row 23 scrolls only the viewport, so "text" moves up to row 22 and the bar on
  // 24 stays.
  EXPECT_EQ(screen.Row(24), "top bar row");
  EXPECT_EQ(screen.Row(23), "scrolls");
  EXPECT_EQ(screen.Row(22), "text");
}

}  // namespace
}  // namespace console
