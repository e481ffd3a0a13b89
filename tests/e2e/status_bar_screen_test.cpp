// The sysop's status bar during a LOCAL run: rows 24 and 25 stay put while
// the door's text scrolls above them.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

TEST(StatusBarScreen, StaysIntactWhileALongQuoteScrolls) {
  vt::TempDir dir;
  std::string quote;
  for (int part = 1; part <= 40; ++part) quote += "Piece " + std::to_string(part) + " of a long quote|";
  quote += "  - Somebody";
  vt::WriteQuoteFiles(dir.path(), {quote});
  vt::PtyProgram door({.argv = {ORACLUM_BIN, "LOCAL"}, .cwd = dir.path()});
  // The text scrolled inside rows 1 to 23: the footer's line end left it on
  // row 22, its start has gone. (Wait for the line end, not just the text.)
  ASSERT_TRUE(door.WaitUntil([&] {
    return door.Row(22).find("By Brindlewick Software") != std::string::npos;
  })) << door.Screen();
  EXPECT_EQ(door.Row(21), "   - Somebody");
  EXPECT_EQ(door.Row(1), "   Piece 22 of a long quote");
  EXPECT_FALSE(door.WaitForText("Piece 1 of a long quote", 0.1));

  std::string row24 = door.Text(24, 1, 80), row25 = door.Text(25, 1, 80);
  const std::regex bar24("1 \\(LOCAL\\) SysOp {13}Quote Of The Dayv1\\.0 {22}  [01] [0-2][0-9]:[0-5][0-9] ");
  const std::regex bar25(
      "G \\([01][0-9][0-3][0-9][0-9][0-9]\\)    Sec\\(0\\)=0    Times On= 1   Up:Dn=0:0 {10}"
      "HOME=Help  99[89] [0-2][0-9]:[0-5][0-9] ");
  EXPECT_TRUE(std::regex_match(row24, bar24)) << "[" << row24 << "]";
  EXPECT_TRUE(std::regex_match(row25, bar25)) << "[" << row25 << "]";
  EXPECT_EQ(door.FgMap(24, 1, 3), "ee0");
  EXPECT_EQ(door.BgMap(24, 1, 80), "44" + std::string(78, '7'));
  EXPECT_EQ(door.BgMap(25, 1, 80), std::string(80, '7'));

  door.Send("x");
  EXPECT_EQ(door.WaitExit(10), 0);
  // "Returning you to DOS" scrolled above it too; at the end the shell's
  // line opens under it.
  EXPECT_EQ(door.Text(23, 1, 80), row24);
  EXPECT_EQ(door.Text(24, 1, 80), row25);
}

}  // namespace
