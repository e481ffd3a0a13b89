/*
 * Checks how NumericPicture fits a number into a picture of # places: padded on the left, or in
 * full after a % when too wide.
 */
#include "framework/numeric_picture.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(NumericPicture, RightAlignsGroupsAndMarksOverflow) {
  struct Case {
    const char* picture;
    int64_t number;
    const char* shown;
  } cases[] = {
      {"###", 0, "  0"},
      {"###", 7, "  7"},
      {"###", 999, "999"},
      {"###", -12, "-12"},  // the sign takes a digit position
      {"###", 1000, "%1000"},
      {"###", -123, "%-123"},
      {"####", 1000, "1000"},
      {"####", 12345, "%12345"},  // a five-digit time left
      {"##", 42, "42"},
      {"##", 100, "%100"},
      {"#,###", 1000, "1,000"},
      {"#,###", 9999, "9,999"},
      {"#,###", 999, "  999"},
      {"##,###", 12345, "12,345"},
      {"##,###", 32767, "32,767"},
      {"##,###", 1234, " 1,234"},
      {"##,###", 123456, "%123,456"},  // in full, commas kept
      {"##,###", -1234, "-1,234"},
  };
  // A minus sign and a comma each use a place: -123 needs four against three in ###, giving %-123,
  // while 999 in #,### is padded to five.
  for (const Case& c : cases) {
    EXPECT_EQ(NumericPicture(c.picture, c.number), c.shown) << c.picture << " " << c.number;
  }
}

}  // namespace
}  // namespace framework
