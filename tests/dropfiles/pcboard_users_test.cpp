#include "dropfiles/pcboard_users.h"

#include <gtest/gtest.h>

namespace dropfiles {
namespace {

TEST(PcboardUsers, LastCallDateTurnsBothWays) {
  struct {
    const char* field;
    const char* lastDate;
    const char* back;
  } cases[] = {{"930615", "06-15-93", "930615"},
               {"991231", "12-31-99", "991231"},
               {"000101", "01-01-00", "000101"},
               // A blank field shows as dashes and goes back blank.
               {"      ", "--", "      "}};
  for (auto c : cases) {
    EXPECT_EQ(LastDateOfField(c.field), c.lastDate) << c.field;
    EXPECT_EQ(FieldOfLastDate(c.lastDate), c.back) << c.field;
  }
}

}  // namespace
}  // namespace dropfiles
