// The error report as the sysop sees it: the door run in a pseudo-terminal
// until a run-time error ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>

#include "../framework/error_banner_check.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

// QUOTE.PTR's only entry points past the end of QUOTE.DAT: reading the quote
// line is "Input Past End", error 62, in code that carries no line number.
void WritePastTheEnd(const vt::TempDir& dir) {
  dir.Write("QUOTE.DAT", "abc\r\n");
  dir.Write("QUOTE.PTR", std::string("\x10\0\0\0\x05\0\0\0", 8));
}

vt::RunOptions Local(const vt::TempDir& dir) {
  vt::RunOptions o;
  o.argv = {ORACLUM_BIN, "LOCAL"};
  o.cwd = dir.path();
  return o;
}

const std::regex kLogLine62(
    "Lintelix: ERROR #  62  in Line 0  ON [01][0-9]-[0-3][0-9]-20[0-9][0-9] AT "
    "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\r\n");

TEST(ErrorReportScreen, BannerMessageLogAndExit) {
  vt::TempDir dir;
  WritePastTheEnd(dir);
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("Input Past End  Aborting.......")) << door.Screen();
  fakes::ExpectErrorBanner(door);
  EXPECT_EQ(door.Text(20, 20, 31), "Input Past End  Aborting.......");
  EXPECT_EQ(door.FgMap(20, 20, 31), std::string(14, 'c') + std::string(17, 'f'));
  EXPECT_EQ(door.BgMap(20, 20, 31), std::string(31, '0'));
  EXPECT_TRUE(door.At(20, 20).blink);
  EXPECT_TRUE(door.At(20, 33).blink);
  EXPECT_FALSE(door.At(20, 34).blink);
  EXPECT_EQ(door.Row(24), "");  // the status bar went with the clear
  EXPECT_GE(door.Bells(), 1);
  door.Send("x");  // ends the pause
  EXPECT_EQ(door.WaitExit(10), 0);
  std::string log = vt::ReadFile(dir.File("LINTEX.ERR"));
  EXPECT_TRUE(std::regex_match(log, kLogLine62)) << log;
}

TEST(ErrorReportScreen, TwoRunsAppendTwoLines) {
  vt::TempDir dir;
  WritePastTheEnd(dir);
  for (int run = 0; run < 2; ++run) {
    vt::PtyProgram door(Local(dir));
    EXPECT_EQ(door.WaitExit(20), 0) << door.Screen();
  }
  std::string log = vt::ReadFile(dir.File("LINTEX.ERR"));
  size_t firstEnd = log.find("\r\n") + 2;
  EXPECT_TRUE(std::regex_match(log.substr(0, firstEnd), kLogLine62)) << log;
  EXPECT_TRUE(std::regex_match(log.substr(firstEnd), kLogLine62)) << log;
}

TEST(ErrorReportScreen, AnUnwritableLogStillEndsCleanly) {
  vt::TempDir dir;
  WritePastTheEnd(dir);
  ASSERT_EQ(mkdir(dir.File("LINTEX.ERR").c_str(), 0755), 0);
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("Input Past End")) << door.Screen();
  door.Send("x");
  EXPECT_EQ(door.WaitExit(10), 0);
  // The terminal is handed back: default colours, whole-screen scrolling,
  // the cursor shown.
  std::string out = door.Output();
  size_t restore = out.rfind("\x1b[0m\x1b[r");
  ASSERT_NE(restore, std::string::npos);
  EXPECT_NE(out.find("\x1b[?25h", restore), std::string::npos);
  EXPECT_TRUE(door.CursorVisible());
}

TEST(ErrorReportScreen, NoConfigurationFileShowsTheBanner) {
  vt::TempDir dir;
  vt::RunOptions o;
  o.argv = {ORACLUM_BIN};
  o.cwd = dir.path();
  o.env["ORACLUM_CONSOLE"] = "/dev/tty";  // the sysop's screen is this terminal
  vt::PtyProgram door(o);
  ASSERT_TRUE(door.WaitForText("No Configuration file has been specified!")) << door.Screen();
  fakes::ExpectErrorBanner(door);
  EXPECT_EQ(door.Text(20, 20, 41), "No Configuration file has been specified!");
  EXPECT_EQ(door.WaitExit(10), 0);
}

}  // namespace
