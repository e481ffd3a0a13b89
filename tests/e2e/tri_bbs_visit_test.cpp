// A TRIBBS.SYS visit with the 19-line file a Linux host writes.
#include "e2e/drop_visit.h"

namespace {

TEST(TriBbsVisit, CallerIsServedAndEveryLineGoesBack) {
  std::string original = visit::Sample("TRIBBS.SYS/synchronet-remote-telnet-node3.TRIBBS.SYS");
  visit::DropVisit v("TRIBBS.SYS", original);
  v.Run();
  auto lines = v.DropLines();
  auto expected = linefiles::LinesOf(original);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_TRUE(visit::MinutesLeft(lines[6], 51)) << lines[6];
  expected[6] = lines[6];
  EXPECT_TRUE(linefiles::SameLines(lines, expected));
}

}  // namespace
