// --help and --version answer at once, without a screen, a pause or a log;
// every other command line is the door's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/captured_run.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

struct InfoCase {
  const char* name;
  const char* word;
  const char* expected;  // the start of standard output
};

class DoorInfoOption : public testing::TestWithParam<InfoCase> {};

TEST_P(DoorInfoOption, PrintsWithoutATerminalAndLeavesNoLog) {
  vt::TempDir dir;
  vt::CapturedRun run = vt::RunCaptured({ORACLUM_BIN, GetParam().word}, dir.path(), {}, 1.5);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind(GetParam().expected, 0), 0u) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Words, DoorInfoOption,
                         testing::Values(InfoCase{"Help", "--help", "Usage: oraclum"},
                                         InfoCase{"QuestionMark", "-?", "Usage: oraclum"},
                                         InfoCase{"Version", "--version", "oraclum " ORACLUM_VERSION "\n"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DoorInfoOption, BareDoorOnATerminalPrintsTheUsage) {
  vt::TempDir dir;
  vt::PtyProgram door({.argv = {ORACLUM_BIN}, .cwd = dir.path()});
  EXPECT_EQ(door.WaitExit(), 0);
  EXPECT_NE(door.Screen().find("Usage: oraclum"), std::string::npos) << door.Screen();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
