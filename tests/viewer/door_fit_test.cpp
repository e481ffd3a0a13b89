#include "viewer/door_fit.h"

#include <gtest/gtest.h>

#include <random>

#include "door/quote_layout.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

int RowsTheDoorPrints(const std::string& quote) {
  int rows = 0;
  for (const door::QuoteLine& line : door::WrapQuote(quote)) rows += line.BlankLineBefore ? 2 : 1;
  return rows;
}

// The count follows the door's own wrap, quirks and all: grave accents,
// hard cuts, empty parts, author lines, and leading blanks after a break.
TEST(DoorRows, AsTheDoorWrapsIt) {
  // clang-format off
  const std::string fixed[] = {
      "",
      std::string(73, 'x'),
      std::string(74, 'x'),
      "`" + std::string(72, 'a') + " b",
      "A short one.|  - Ann",
      "a||b|",
      std::string(3000, 'w'),
      std::string(100, ' ') + "x",
  };
  // clang-format on
  for (const std::string& q : fixed) EXPECT_EQ(DoorRows(q), RowsTheDoorPrints(q)) << q;
  std::mt19937 random(7);
  const char alphabet[] = "aaaaaaabc    |`-";
  std::uniform_int_distribution<size_t> length(0, 2500), pick(0, sizeof alphabet - 2);
  for (int i = 0; i < 2000; ++i) {
    std::string q;
    for (size_t n = length(random); n > 0; --n) q += alphabet[pick(random)];
    if (i % 3 == 0) q += "|  - Someone";
    ASSERT_EQ(DoorRows(q), RowsTheDoorPrints(q)) << q;
  }
}

TEST(FitsTheDoor, Limits) {
  std::string tall;
  for (int i = 0; i < kDoorQuoteRows; ++i) tall += "line|";
  tall.pop_back();
  EXPECT_TRUE(FitsTheDoor(tall, {}));
  EXPECT_FALSE(FitsTheDoor(tall + "|one more", {}));
  EXPECT_TRUE(FitsTheDoor(tall + "|one more", {.fit = false}));
  EXPECT_TRUE(FitsTheDoor(tall + "|one more", {.maxRows = kDoorQuoteRows + 1}));
  EXPECT_FALSE(FitsTheDoor("four", {.maxLength = 3}));
  EXPECT_TRUE(FitsTheDoor("four", {.maxLength = 4}));
}

// On the door's local screen: the tallest quote that fits keeps the header
// in sight; one row more scrolls it away.
TEST(FitsTheDoor, TheTallestQuoteKeepsTheHeaderOnScreen) {
  for (int rows : {kDoorQuoteRows, kDoorQuoteRows + 1}) {
    vt::TempDir dir;
    std::string quote;
    for (int i = 1; i <= rows; ++i) quote += (i > 1 ? "|row " : "row ") + std::to_string(i);
    dir.Write("QUOTE.DAT", quote + "\r\n");
    dir.Write("QUOTE.PTR",
              std::string("\0\0\0\0", 4) + static_cast<char>(quote.size() + 2) + std::string("\0\0\0", 3));
    vt::RunOptions local;
    local.argv = {ORACLUM_BIN, "LOCAL"};
    local.cwd = dir.path();
    vt::PtyProgram door(local);
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
    bool header = door.Screen().find("Your Quote of the Day") != std::string::npos;
    EXPECT_EQ(header, rows == kDoorQuoteRows) << rows << "\n" << door.Screen();
    door.Send("x");
    door.WaitExit(5);
  }
}

}  // namespace
}  // namespace viewer
