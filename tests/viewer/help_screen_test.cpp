/*
 * Checks the help box first as plain strings, then as ShowHelp puts it on the fixture's console,
 * where queued keys, cursor state and sleep calls can be inspected.
 */
#include "viewer/help_screen.h"

#include <gtest/gtest.h>

#include "viewer_fixture.h"

namespace viewer {
namespace {

using viewer_test::ExitCodeOf;
using Help = viewer_test::ViewerFixture;

TEST(HelpBoxRows, SixteenRowsOf66WithVersionAndQuoteCount) {
  ViewerState s;
  // The index has one entry more than there are quotes, so 124 entries show as 123, and 0 wraps
  // round to 4294967295.
  s.EntryCount = 124;
  std::vector<std::string> rows = HelpBoxRows(s);
  ASSERT_EQ(rows.size(), 16u);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 66u) << row;
  // The box starts at column 8, so offset 51 is column 59.
  EXPECT_EQ(rows[2].substr(51, 6), "V1.9  ");   // the version from column 59
  EXPECT_EQ(rows[12].substr(33, 6), " 123) ");  // the count from column 41
  // "%lu" of the count of an index without entries.
  s.EntryCount = 0;
  EXPECT_EQ(HelpBoxRows(s)[12].substr(34, 11), "4294967295)");
}

TEST_F(Help, LongMessageIsNotShownAndTheBoxStartsAtRow3) {
  std::string message(81, 'm');
  EXPECT_EQ(ExitCodeOf([&] { ShowHelp(v, message); }), 0);
  EXPECT_EQ(con.RowText(2), "");
  EXPECT_EQ(con.Text(3, 8, 1), "\xDA");
  EXPECT_EQ(con.Row(), 20);
}

TEST_F(Help, KeyDuringTheWaitEndsWithZeroAndShowsTheCursor) {
  v.state.DelaySecs = 20;
  con.keys = {"x"};
  EXPECT_EQ(ExitCodeOf([&] { ShowHelp(v, "Unknown parameter error = /x"); }), 0);
  EXPECT_TRUE(con.keys.empty());
  EXPECT_TRUE(con.cursorVisible);
  EXPECT_EQ(con.fore, 15);
  // The waiting key ends the 20-second delay before any sleep.
  EXPECT_EQ(clock.sleepCalls, 0);
}

}  // namespace
}  // namespace viewer
