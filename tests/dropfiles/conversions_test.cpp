#include "dropfiles/conversions.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"

namespace dropfiles {
namespace {

TEST(Conversions, NumberOfReadsTheLeadingNumber) {
  struct {
    const char* text;
    double value;
  } cases[] = {{"  42", 42},   {"-7x", -7},     {"3.5", 3.5}, {"1E3", 1000}, {"abc", 0},
               {"", 0},        {"+12 34", 12},  {".5", 0.5},  {"1e", 1},    {"COM2", 0},
               {"19200 baud", 19200}, {"\t45", 0}};  // only blanks are skipped
  for (auto c : cases) EXPECT_DOUBLE_EQ(NumberOf(c.text), c.value) << c.text;
}

TEST(Conversions, IntRoundsHalvesToEvenAndOverflowsPast16Bits) {
  EXPECT_EQ(IntOf("2.5"), 2);
  EXPECT_EQ(IntOf("3.5"), 4);
  EXPECT_EQ(IntOf("-2.5"), -2);
  EXPECT_EQ(IntOf("32767"), 32767);
  EXPECT_EQ(IntOf("-32768"), -32768);
  try {
    IntOf("32768");
    FAIL();
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.ErrNum, 6);
  }
  EXPECT_EQ(LongOf("100000"), 100000);
  EXPECT_THROW(LongOf("3000000000"), dos::RunError);
}

TEST(Conversions, TextsOfNumbersAndFields) {
  EXPECT_EQ(TextOf(12), " 12");
  EXPECT_EQ(TextOf(0), " 0");
  EXPECT_EQ(TextOf(-3), "-3");
  EXPECT_EQ(DigitsOf(12), "12");
  EXPECT_EQ(Trimmed("  a b  "), "a b");
  EXPECT_EQ(Trimmed(" \tx\t "), "\tx\t");  // only blanks go
  EXPECT_EQ(FixedField("abc", 5), "abc  ");
  EXPECT_EQ(FixedField("abcdef", 4), "abcd");
}

TEST(Conversions, BinaryFields) {
  unsigned char b[2];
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
