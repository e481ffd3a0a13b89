// An SFDOORS.DAT visit: an ANSI caller, every line but the time left going
// back as read.
#include "e2e/drop_visit.h"

namespace {

TEST(SfDoorsVisit, CallerIsServedAndOnlyTheTimeLeftChanges) {
  std::string original = visit::Sample("SFDOORS.DAT/synchronet-remote-telnet-node3.SFDOORS.DAT");
  visit::DropVisit v("SFDOORS.DAT", original);
  v.Run();
  auto lines = v.DropLines();
  auto expected = linefiles::LinesOf(original);
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_TRUE(visit::MinutesLeft(lines[6], 51)) << lines[6];
  expected[6] = lines[6];
  EXPECT_TRUE(linefiles::SameLines(lines, expected));
}

}  // namespace
