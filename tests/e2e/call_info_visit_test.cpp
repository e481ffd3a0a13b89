// A CALLINFO.BBS visit, with the file a Linux host writes for a native door.
#include "e2e/drop_visit.h"

namespace {

TEST(CallInfoVisit, CallerIsServedAndThirtySixLinesGoBack) {
  std::string original = visit::Sample("CALLINFO.BBS/synchronet-remote-telnet-node3-native.CALLINFO.BBS");
  visit::DropVisit v("CALLINFO.BBS", original);
  v.Run();
  std::string back = vt::ReadFile(v.dropPath);
  EXPECT_EQ(back.find('\r'), std::string::npos);  // LF-only as read
  auto lines = linefiles::LinesOf(back);
  auto before = linefiles::LinesOf(original);
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_TRUE(visit::MinutesLeft(lines[4], 51)) << lines[4];
  for (size_t i = 0; i < 36; ++i) {
    if (i == 4 || i == 8) continue;  // the minutes left and used
    EXPECT_EQ(lines[i], before[i]) << "line " << i + 1;
  }
}

}  // namespace
