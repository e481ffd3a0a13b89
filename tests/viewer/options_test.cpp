/*
 * Checks how command-line arguments become viewer settings. Number parsing is tested by itself
 * first; a table then ties each argument to an action and a message, and the later tests read the
 * ViewerState fields that arguments leave behind. EntryCount is set before ApplyOption runs,
 * because the upper bound of a quote number comes from it.
 */
#include "viewer/options.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

// Blanks and one sign may lead, and reading stops at the first character that cannot continue the
// number, so "3 4" gives 3 and "--3" gives 0. Overflow is held at the same size on both sides:
// -INT64_MAX, not INT64_MIN.
TEST(ReadNumber, LongestLeadingSignedNumber) {
  // clang-format off
  const std::pair<const char*, int64_t> cases[] = {
      {"5", 5},
      {"", 0},
      {"x", 0},
      {"12abc", 12},
      {"  7", 7},
      {"\t-3", -3},
      {"+4", 4},
      {"--3", 0},
      {"- 3", 0},
      {"3 4", 3},
      {"99999999999999999999999", INT64_MAX},
      {"-99999999999999999999999", -INT64_MAX},
  };
  // clang-format on
  for (const auto& [text, value] : cases) EXPECT_EQ(ReadNumber(text), value) << text;
}

struct OptionCase {
  const char* arg;
  OptionAction action;
  // Empty for an accepted argument; an error ends with the argument as typed, letter case
  // included.
  const char* message;
};

TEST(ApplyOption, RangesAndMessages) {
  // clang-format off
  const OptionCase cases[] = {
      {"/B0", OptionAction::kNext, ""},
      {"/B7", OptionAction::kNext, ""},
      {"/B8", OptionAction::kInvalid, "Invalid Background colour setting = /B8"},
      {"/b-1", OptionAction::kInvalid, "Invalid Background colour setting = /b-1"},
      {"/F15", OptionAction::kNext, ""},
      {"/F16", OptionAction::kInvalid, "Invalid Foreground colour setting = /F16"},
      {"/D0", OptionAction::kNext, ""},
      {"/D-1", OptionAction::kInvalid, "Invalid Delay setting = /D-1"},
      {"/N-1", OptionAction::kInvalid, "Invalid Loop number = /N-1"},
      {"/L-1", OptionAction::kInvalid, "Invalid Loop number = /L-1"},
      {"/Q0", OptionAction::kInvalid, "Invalid Quote number = /Q0"},
      {"/Q1", OptionAction::kNext, ""},
      {"/Q5", OptionAction::kNext, ""},
      {"/Q6", OptionAction::kInvalid, "Invalid Quote number = /Q6"},
      {"/Q", OptionAction::kInvalid, "Invalid Quote number = /Q"},
      {"/x", OptionAction::kInvalid, "Unknown parameter error = /x"},
      {"/", OptionAction::kInvalid, "Unknown parameter error = /"},
      {"", OptionAction::kInvalid, "Unknown parameter error = "},
      {"/?", OptionAction::kHelp, ""},
      {"/p", OptionAction::kRebuild, ""},
      {"-a", OptionAction::kNext, ""},
  };
  // clang-format on
  for (const OptionCase& c : cases) {
    ViewerState s;
    s.EntryCount = 6;  // quotes 1 to 5
    OptionResult r = ApplyOption(s, c.arg);
    EXPECT_EQ(r.action, c.action) << c.arg;
    EXPECT_EQ(r.message, c.message) << c.arg;
  }
}

TEST(ApplyOption, SetsTheSettings) {
  ViewerState s;
  s.EntryCount = 6;
  // "xf12junk" shows that the first character is not checked, that letter case does not matter and
  // that the number ends at the "j", giving 12.
  for (const char* arg : {"/B3", "xf12junk", "/D 2", "/Q4"}) ApplyOption(s, arg);
  EXPECT_EQ(s.BackColor, 3);
  EXPECT_EQ(s.ForeColor, 12);
  EXPECT_EQ(s.DelaySecs, 2);
  EXPECT_EQ(s.QuoteNumber, 4);
  EXPECT_FALSE(s.Repeat);

  ApplyOption(s, "/N2");
  EXPECT_TRUE(s.Repeat);
  EXPECT_FALSE(s.Endless);
  EXPECT_EQ(s.LoopsLeft, 2);
  ApplyOption(s, "/L0");
  EXPECT_TRUE(s.Endless);
  EXPECT_EQ(s.LoopsLeft, 0);

  ViewerState all;
  all.EntryCount = 6;
  ApplyOption(all, "-a");
  EXPECT_TRUE(all.ShowAll);
  EXPECT_TRUE(all.Repeat);
  // EntryCount + 1, here 6 + 1, so the count outlasts the five quotes.
  EXPECT_EQ(all.LoopsLeft, 7);
  EXPECT_EQ(all.QuoteNumber, 1);
}

TEST(ApplyOption, NumbersBeyondTheFieldAreHeldAtItsLimit) {
  ViewerState s;
  s.EntryCount = 6;
  EXPECT_EQ(ApplyOption(s, "/D99999").action, OptionAction::kNext);
  EXPECT_EQ(s.DelaySecs, 32767);
  EXPECT_EQ(ApplyOption(s, "/N99999999999").action, OptionAction::kNext);
  EXPECT_EQ(s.LoopsLeft, INT32_MAX);
  // A quote number is not pulled back to the last quote as the delay and loop count are to their
  // limits; it is refused.
  EXPECT_EQ(ApplyOption(s, "/Q99999999999").action, OptionAction::kInvalid);
}

}  // namespace
}  // namespace viewer
