// A GTUSER.BBS visit: port and node from the configuration, nothing written
// back.
#include <ctime>

#include "e2e/drop_visit.h"

namespace {

TEST(GtUserVisit, CallerIsServedAndTheFileIsLeftAsItWas) {
  // Logged on now, so the minutes left are those of the record.
  std::time_t t = std::time(nullptr);
  char now[8];
  std::strftime(now, sizeof now, "%H:%M", std::localtime(&t));
  std::string record = std::string("A Dana Whitfield 7 38400 ANSI 11/05/24 60 45 ") + now + "\r\n";
  visit::DropVisit v("GTUSER.BBS", record, {"1", "3"});
  v.Run();
  EXPECT_EQ(vt::ReadFile(v.dropPath), record);
}

}  // namespace
