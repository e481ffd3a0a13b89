/*
 * Pins down where a quote lands on the 80-column screen and how the loop state moves on between
 * windows. WrapQuote is tested as plain data, text in and placed pieces out; the fixed border rows
 * are checked by column; ShowQuoteWindow then puts both together on a fake console whose cells can
 * be read back. AdvanceLoopState needs no console and has its own table.
 */
#include "viewer/quote_window.h"

#include <gtest/gtest.h>

#include "dos/fake_clock.h"
#include "fakes/cell_console.h"

namespace viewer {
namespace {

// One line of quote text and its expected layout. A piece is row, column and text, counted from 1,
// with the first at row 4, column 6.
struct WrapCase {
  const char* name;
  std::string line;
  std::vector<QuotePiece> pieces;
  // One below the row of the last piece: an empty quote has its piece on row 4 and gives 5.
  int lastRow;
};

std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

class WrapTest : public testing::TestWithParam<WrapCase> {};

// The table walks the width limit: 35 + 1 + 35 = 71 characters stay whole, while 36 + 1 + 35 = 72
// break at the last space, and a word with no space is cut after 72. Below an author row the text
// starts at column 10 and the limit drops to 68, so 30 + 1 + 37 breaks there.
TEST_P(WrapTest, PlacesPieces) {
  const WrapCase& c = GetParam();
  QuoteLayout layout = WrapQuote(c.line);
  EXPECT_EQ(layout.pieces, c.pieces);
  EXPECT_EQ(layout.lastRow, c.lastRow);
}

// clang-format off
const WrapCase kWrapCases[] = {
    {"Empty", "", {{4, 6, ""}}, 5},
    {"ShorterThan72IsWhole",
     Repeat('a', 35) + " " + Repeat('b', 35),
     {{4, 6, Repeat('a', 35) + " " + Repeat('b', 35)}},
     5},
    {"Exactly72BreaksAtLastSpace",
     Repeat('a', 36) + " " + Repeat('b', 35),
     {{4, 6, Repeat('a', 36)}, {5, 6, Repeat('b', 35)}},
     6},
    {"LongWordCutAt72LosesNothing",
     Repeat('x', 80),
     {{4, 6, Repeat('x', 72)}, {5, 6, Repeat('x', 8)}},
     6},
    {"HardCutKeepsFollowingSpaceThenStripsIt",
     Repeat('x', 72) + " yy",
     {{4, 6, Repeat('x', 72)}, {5, 6, "yy"}},
     6},
    {"BarBreaks", "First|Second", {{4, 6, "First"}, {5, 6, "Second"}}, 6},
    {"TrailingBarLeavesEmptyRow", "abc|", {{4, 6, "abc"}, {5, 6, ""}}, 6},
    {"LeadingSpacesRemoved", "One|   Two", {{4, 6, "One"}, {5, 6, "Two"}}, 6},
    {"AuthorRowAfterEmptyRow",
     "Life is short.|  - Anon",
     {{4, 6, "Life is short."}, {6, 8, "- Anon"}},
     7},
    {"AfterAuthorColumn10",
     "Q|  - Author|more text",
     {{4, 6, "Q"}, {6, 8, "- Author"}, {7, 10, "more text"}},
     8},
    {"AfterAuthorWidth68",
     "Q|  - A|" + Repeat('w', 30) + " " + Repeat('z', 37),
     {{4, 6, "Q"}, {6, 8, "- A"}, {7, 10, Repeat('w', 30)}, {8, 10, Repeat('z', 37)}},
     9},
    {"GraveShownAtColumn5AndResetsIndent",
     "Q|  - A|`back|next",
     {{4, 6, "Q"}, {6, 8, "- A"}, {7, 5, "`back"}, {8, 6, "next"}},
     9},
    {"CutAtLastCr", "abc\rdef\rghi", {{4, 6, "abc\rdef"}}, 5},
    {"ColourCodesAndControlBytesAsTheyStand",
     std::string("@x@\0\xFF", 5),
     {{4, 6, std::string("@x@\0\xFF", 5)}},
     5},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, WrapTest, testing::ValuesIn(kWrapCases),
                         [](const auto& p) { return std::string(p.param.name); });

// String positions count from 0 and screen columns from 1, so title[29] is column 30, where the
// window test finds the quote number. The side borders stand at positions 1 and 78, columns 2 and
// 79.
TEST(QuoteWindowRows, HaveTheirFixedColumns) {
  std::string title = QuoteTitleRow();
  ASSERT_EQ(title.size(), 80u);
  EXPECT_EQ(title[29], '#');
  EXPECT_EQ(title.substr(64, 7), "Version");
  EXPECT_EQ(title.substr(1, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(title.substr(78), "\xBF ");
  std::string empty = EmptyBoxRow();
  ASSERT_EQ(empty.size(), 80u);
  EXPECT_EQ(empty[1], '\xB3');
  EXPECT_EQ(empty[78], '\xB3');
  std::string bottom = BottomRow();
  ASSERT_EQ(bottom.size(), 80u);
  EXPECT_EQ(bottom.substr(51, 25), " By Brindlewick Software ");
  EXPECT_EQ(bottom.substr(76), "\xC4\xC4\xD9 ");
}

// The viewer comes last because it is built from the three fakes, and members are initialised in
// the order they are declared.
struct WindowFixture : testing::Test {
  fakes::CellConsole con;
  dos::FakeClock clock;
  dos::FakeRandom random;
  Viewer v{con, clock, random};
};

TEST_F(WindowFixture, DrawsNumberVersionAndColours) {
  v.state.QuoteNumber = 12;
  v.state.ForeColor = 14;
  v.state.BackColor = 2;
  v.state.LineBuffer = "Hello|  - Me";
  ShowQuoteWindow(v);
  EXPECT_EQ(con.Text(2, 30, 6), "#12 \xC4\xC4");
  EXPECT_EQ(con.Text(2, 64, 14), " Version 1.9 \xC4");
  EXPECT_EQ(con.Text(4, 6, 5), "Hello");
  EXPECT_EQ(con.Text(6, 8, 4), "- Me");
  EXPECT_EQ(con.Text(8, 1, 80), BottomRow());
  // First, middle and last column, to show that the colours span the full row and not just the
  // box.
  for (int col : {1, 40, 80}) {
    EXPECT_EQ(con.At(2, col).fore, 14);
    EXPECT_EQ(con.At(2, col).back, 2);
    EXPECT_EQ(con.At(8, col).back, 2);
  }
  EXPECT_EQ(con.At(1, 1).back, 0);  // cleared on black
  EXPECT_EQ(con.At(9, 1).back, 0);
  // The author is on row 6, the bottom border on row 8, and the cursor is left two rows below
  // that.
  EXPECT_EQ(con.Row(), 10);
  EXPECT_EQ(con.Col(), 1);
  // Drawing uses up the line, so none of it can run into the next quote.
  EXPECT_TRUE(v.state.LineBuffer.empty());
}

// Thirty bars would need rows 4 to 34, counting the empty piece after the last bar; the screen
// ends at row 25, and the cursor must stay there.
TEST_F(WindowFixture, TooLongQuoteStopsAtTheLastScreenRow) {
  std::string line;
  for (int i = 0; i < 30; ++i) line += "row|";
  v.state.LineBuffer = line;
  ShowQuoteWindow(v);
  EXPECT_EQ(con.Text(25, 6, 3), "row");
  EXPECT_EQ(con.Row(), 25);
}

// The state before one step, then the three fields expected after it.
struct LoopCase {
  const char* name;
  ViewerState before;
  int32_t loopsLeft, quoteNumber;
  bool repeat;
};

ViewerState State(bool showAll, bool repeat, bool endless, int32_t loops, int32_t number, int32_t entries) {
  ViewerState s;
  s.ShowAll = showAll;
  s.Repeat = repeat;
  s.Endless = endless;
  s.LoopsLeft = loops;
  s.QuoteNumber = number;
  s.EntryCount = entries;
  return s;
}

// The loop count drops by one even where it does not matter, so a single quote and an endless run
// go from 0 to -1. In the last case one loop is still left, but the quote number has gone from 10
// to 11, which equals EntryCount and is past the last quote, so repeating stops.
TEST(AdvanceLoopState, Table) {
  // clang-format off
  const LoopCase cases[] = {
      {"SingleQuote", State(false, false, false, 0, 3, 10), -1, 3, false},
      {"NTwoFirst", State(false, true, false, 2, 5, 10), 1, 5, true},
      {"NTwoLast", State(false, true, false, 1, 5, 10), 0, 5, false},
      {"Endless", State(false, true, true, 0, 5, 10), -1, 5, true},
      {"AllMiddle", State(true, true, false, 11, 2, 11), 10, 3, true},
      {"AllLastQuote", State(true, true, false, 2, 10, 11), 1, 11, false},
  };
  // clang-format on
  for (const LoopCase& c : cases) {
    ViewerState s = c.before;
    AdvanceLoopState(s);
    EXPECT_EQ(s.LoopsLeft, c.loopsLeft) << c.name;
    EXPECT_EQ(s.QuoteNumber, c.quoteNumber) << c.name;
    EXPECT_EQ(s.Repeat, c.repeat) << c.name;
  }
}

}  // namespace
}  // namespace viewer
