// A DORINFOx.DEF visit: the rate from its rate line, the level and the time
// left written back with their leading blank.
#include "e2e/drop_visit.h"

namespace {

TEST(DorInfoVisit, CallerIsServedAndTheTimeGoesBackWithItsBlank) {
  std::string original = visit::Sample("DORINFO.DEF/synchronet-remote-telnet-node3/DORINFO3.DEF");
  visit::DropVisit v("DORINFO3.DEF", original);
  v.Run();
  auto lines = v.DropLines();
  auto expected = linefiles::LinesOf(original);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_TRUE(lines[11] == " 51" || lines[11] == " 50") << lines[11];
  expected[10] = " 50";
  expected[11] = lines[11];
  EXPECT_TRUE(linefiles::SameLines(lines, expected));
}

}  // namespace
