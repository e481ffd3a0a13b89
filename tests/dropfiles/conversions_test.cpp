/*
 * Pins the field conversions: text is padded or cut to its width, and a value above 255 is refused
 * as a byte.
 */
#include "dropfiles/conversions.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"

namespace dropfiles {
namespace {

TEST(Conversions, FixedFields) {
  EXPECT_EQ(FixedField("abc", 5), "abc  ");
  EXPECT_EQ(FixedField("abcdef", 4), "abcd");
}

TEST(Conversions, BinaryFields) {
  unsigned char b[2];
  // -2 is FFFE in 16 bits, stored low byte first.
  WriteInt16(-2, b);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  EXPECT_EQ(ReadInt16(b), -2);
  EXPECT_EQ(ByteOf(255), 255);
  try {
    ByteOf(256);
    FAIL();
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.ErrNum, 5);
  }
}

}  // namespace
}  // namespace dropfiles
