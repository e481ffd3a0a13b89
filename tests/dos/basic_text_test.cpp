/*
 * Pins down how BASIC-style text turns into numbers and back. NumberOf never fails but takes what
 * it can from the front of the text, IntOf and LongOf add rounding and range checks that raise a
 * RunError, and TextOf and DigitsOf go the other way.
 */
#include "dos/basic_text.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"

namespace dos {
namespace {

TEST(BasicText, NumberOfReadsTheLeadingNumber) {
  // An exponent may be written with E or D, so "2D2" is 200, and one without digits is ignored, so
  // "1e" is 1. Values too large stop at 1e300 with their sign kept; values too small become 0.
  struct {
    const char* text;
    double value;
  } cases[] = {{"  42", 42},
               {"-7x", -7},
               {"3.5", 3.5},
               {"1E3", 1000},
               {"abc", 0},
               {"", 0},
               {"+12 34", 12},
               {".5", 0.5},
               {"1e", 1},
               {"COM2", 0},
               {"19200 baud", 19200},
               {"\t45", 0},  // only blanks are skipped
               {"2D2", 200},
               {"+.5e1", 5},
               {"7.", 7},
               {"-0.25d-1x", -0.025},
               {"1e400", 1e300},
               {"-1e400", -1e300},
               {"1e-400", 0},
               {"0.0001e-320", 0},
               {"12345678901234567890e300", 1e300},
               // Whole numbers of up to 15 digits are read at once; longer ones as before.
               {"007", 7},
               {"999999999999999", 999999999999999.0},
               {"12345678901234567", 12345678901234567.0},
               {"42e1", 420}};
  for (auto c : cases) EXPECT_DOUBLE_EQ(NumberOf(c.text), c.value) << c.text;
}

TEST(BasicText, IntRoundsHalvesToEvenAndOverflowsPast16Bits) {
  EXPECT_EQ(IntOf("2.5"), 2);
  EXPECT_EQ(IntOf("3.5"), 4);
  EXPECT_EQ(IntOf("-2.5"), -2);
  EXPECT_EQ(IntOf("32767"), 32767);
  EXPECT_EQ(IntOf("-32768"), -32768);
  try {
    IntOf("32768");
    // Reached when nothing was thrown; it ends the test without throwing, so the handler below
    // cannot hide it.
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.ErrNum, 6);
  }
  EXPECT_EQ(LongOf("100000"), 100000);
  EXPECT_THROW(LongOf("3000000000"), RunError);
}

TEST(BasicText, TextsOfNumbersAndBlanks) {
  // A number that is not negative gets a blank where the minus sign would stand; DigitsOf leaves
  // that blank out.
  EXPECT_EQ(TextOf(12), " 12");
  EXPECT_EQ(TextOf(0), " 0");
  EXPECT_EQ(TextOf(-3), "-3");
  EXPECT_EQ(DigitsOf(12), "12");
  EXPECT_EQ(Trimmed("  a b  "), "a b");
  EXPECT_EQ(Trimmed(" \tx\t "), "\tx\t");  // only blanks go
}

}  // namespace
}  // namespace dos
