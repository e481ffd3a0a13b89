/*
 * Checks the way a runtime error takes through the program: a trap catches it, the report shows
 * the banner and message, adds a line to the log, closes the caller's line and ends with exit code
 * 0. The message table and the log line are tested alone first, then the report, then the traps
 * around it. Tests of the look use the rendered console, and those of the order of calls use the
 * recording one. The log is written to the current directory, so each rig moves the process into a
 * scratch directory of its own.
 */
#include "framework/error_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <string>

#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "error_banner_check.h"
#include "fakes/door_rig.h"
#include "fakes/rendered_console.h"
#include "framework/error_trap.h"
#include "support/temp_dir.h"

namespace framework {
namespace {

// LINTEX.ERR goes to the current directory: each test gets its own.
struct InScratchDir {
  vt::TempDir dir;
  std::string before;
  InScratchDir() {
    char buf[4096];
    // Should the directory be unreadable, the destructor goes to the root instead.
    before = getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
  }
  // This body runs before dir is destroyed, so the process has left the scratch directory by then.
  // Rigs in one test nest: the later one is destroyed first and returns to the earlier one's
  // directory.
  ~InScratchDir() { EXPECT_EQ(chdir(before.c_str()), 0); }
  std::string Log() const { return vt::ReadFile(dir.File("LINTEX.ERR")); }
};

template <class Console>
struct Rig : fakes::DoorRig<Console> {
  InScratchDir here;
  // The base depends on the template parameter, so its members are found only through this->.
  fakes::FakeLine* line = this->UseLine();

  // A fixed time makes the stamp in the log line predictable.
  Rig() { this->clock.now = {2024, 3, 9, 14, 5, 30, 0}; }

  // The exit code the report ends the program with.
  template <class F>
  int Ends(F&& f) {
    int code = this->Visit(std::forward<F>(f));
    if (code == -1) ADD_FAILURE() << "the report returned";
    return code;
  }
  int Report(int ErrNum, int ErrLine) {
    return Ends([&] { ErrorReport(this->con, this->link, this->clock, ErrNum, ErrLine); });
  }
};
using Rendered = Rig<fakes::RenderedConsole>;
using Recorded = Rig<fakes::FakeConsole>;

TEST(ErrorMessage, TableAndUndefined) {
  struct {
    int num;
    const char* text;
  } cases[] = {
      {1, "NEXT without FOR"},    {6, "Overflow"},           {7, "Out of Memory"},
      {30, "WEND without WHILE"}, {50, "FIELD overflow"},    {53, "File not found"},
      {62, "Input Past End"},     {63, "Bad record number"}, {76, "Path not found"},
      {0, "Undefined error"},     {8, "Undefined error"},    {27, "Undefined error"},
      {77, "Undefined error"},    {-1, "Undefined error"},   {32767, "Undefined error"},
  };
  // Numbers in gaps of the table, such as 8 and 27, get the same text as those beyond its ends, 0,
  // 77 and negative ones.
  for (const auto& c : cases) EXPECT_EQ(ErrorMessage(c.num), c.text) << c.num;
}

TEST(ErrorLogLine, NumbersAsAListPrintsThem) {
  dos::LocalTime t{2024, 3, 9, 7, 5, 3, 0};
  // A number prints with a blank or a minus sign before it and a blank after it. This gives two
  // blanks in front of 62 and two in front of ON, and Line-2 without any.
  EXPECT_EQ(ErrorLogLine(62, 0, t), "Lintelix: ERROR #  62  in Line 0  ON 03-09-2024 AT 07:05:03");
  EXPECT_EQ(ErrorLogLine(27, 1234, t), "Lintelix: ERROR #  27  in Line 1234  ON 03-09-2024 AT 07:05:03");
  EXPECT_EQ(ErrorLogLine(53, -2, t), "Lintelix: ERROR #  53  in Line-2  ON 03-09-2024 AT 07:05:03");
}

TEST(ErrorReport, ShowsLogsReleasesTheLineAndEnds) {
  Rendered d;
  d.con.Write("the caller's quote");
  // The earlier line must survive, which shows that the report appends to the log.
  d.here.dir.Write("LINTEX.ERR", "Lintelix: an earlier line\r\n");
  EXPECT_EQ(d.Report(62, 0), 0);

  fakes::ExpectErrorBanner(d.con.screen);
  EXPECT_EQ(d.con.screen.Bells(), 1);
  EXPECT_EQ(d.con.Text(20, 1, 50), std::string(19, ' ') + "Input Past End  Aborting.......");
  // The message has 14 characters, so it fills columns 20 to 33 in blinking bright red. The 17
  // after it, to column 50, are steady white.
  for (int col = 20; col < 34; ++col) {
    EXPECT_EQ(d.con.screen.At(20, col).fg, 12) << col;
    EXPECT_TRUE(d.con.screen.At(20, col).blink) << col;
  }
  for (int col = 34; col < 51; ++col) {
    EXPECT_EQ(d.con.screen.At(20, col).fg, 15) << col;
    EXPECT_FALSE(d.con.screen.At(20, col).blink) << col;
  }
  EXPECT_EQ(d.con.screen.At(20, 34).bg, 0);
  EXPECT_EQ(d.con.screen.Cursor().row, 21);  // the line was ended

  EXPECT_EQ(d.here.Log(),
            "Lintelix: an earlier line\r\n"
            "Lintelix: ERROR #  62  in Line 0  ON 03-09-2024 AT 14:05:30\r\n");
  EXPECT_TRUE(d.line->closed);
  EXPECT_EQ(d.link.Phase, LinkPhase::kClosed);
  EXPECT_EQ(d.line->sent, "");  // nothing of it reaches the caller
  // The sleep is the pause that leaves the screen readable; a local key cuts it short.
  EXPECT_NEAR(d.clock.totalSlept, 2.0, 0.1);
}

TEST(ErrorReport, UnknownNumberIsUndefinedAndLoggedWithItsNumber) {
  Rendered d;
  EXPECT_EQ(d.Report(27, 5), 0);
  EXPECT_EQ(d.con.Text(20, 20, 32), "Undefined error  Aborting.......");
  EXPECT_EQ(d.here.Log(), "Lintelix: ERROR #  27  in Line 5  ON 03-09-2024 AT 14:05:30\r\n");
}

TEST(ErrorReport, ALocalKeyEndsThePause) {
  Rendered d;
  d.con.keys = {"x"};
  EXPECT_EQ(d.Report(53, 0), 0);
  // Exactly one key is taken from the queue, the one that ended the pause.
  EXPECT_EQ(d.con.keysRead, 1);
  EXPECT_LT(d.clock.totalSlept, 0.1);
  EXPECT_NE(d.here.Log().find("ERROR #  53 "), std::string::npos);
}

TEST(ErrorReport, AnUnwritableLogEndsTheProgramAtOnce) {
  Rendered d;
  // A directory under the log's name makes opening it for writing fail whatever rights the test
  // runs with.
  ASSERT_EQ(mkdir(d.here.dir.File("LINTEX.ERR").c_str(), 0755), 0);
  EXPECT_EQ(d.Report(62, 0), 0);
  // The message is drawn before the log is tried, so it is seen even though the log fails.
  EXPECT_EQ(d.con.Text(20, 20, 14), "Input Past End");
  EXPECT_TRUE(d.line->closed);
}

TEST(ErrorTrap, TheInnermostTrapReportsOnce) {
  Recorded d;
  // The inner trap's report ends the program, and that end must pass through the outer trap
  // without a second report. The single log line below proves it.
  EXPECT_EQ(d.Ends([&] {
    Trapped(TrapModule::kLintex,
            [&] { Trapped(TrapModule::kDisplay, [&] { throw dos::RunError(dos::kInputPastEnd, 7); }); });
  }),
            0);
  EXPECT_EQ(d.here.Log(), "Lintelix: ERROR #  62  in Line 7  ON 03-09-2024 AT 14:05:30\r\n");
  EXPECT_EQ(d.con.calls.front(), "beep");  // the display trap does not clear first

  // The report's own failure is not caught by the traps around it.
  Recorded bad;
  ASSERT_EQ(mkdir(bad.here.dir.File("LINTEX.ERR").c_str(), 0755), 0);
  EXPECT_EQ(bad.Ends([&] {
    Trapped(TrapModule::kDoorMain,
            [&] { Trapped(TrapModule::kPutSys, [&] { throw dos::RunError(dos::kDiskFull); }); });
  }),
            0);
  // Each report beeps once, so one beep means that the failed log write did not start a second
  // report.
  int beeps = 0;
  for (const auto& call : bad.con.calls) beeps += call == "beep";
  EXPECT_EQ(beeps, 1);
}

TEST(ErrorTrap, TheCoreTrapClearsTheScreenFirst) {
  Recorded d;
  EXPECT_EQ(d.Ends([&] { Trapped(TrapModule::kLintex, [] { throw dos::RunError(dos::kFileNotFound); }); }),
            0);
  ASSERT_GE(d.con.calls.size(), 2u);
  // The order matters as much as the calls: a clear after the beep could wipe what the report has
  // drawn.
  EXPECT_EQ(d.con.calls[0], "clear");
  EXPECT_EQ(d.con.calls[1], "beep");
}

TEST(ErrorTrap, ReaderLocationAndOutOfMemory) {
  Recorded d;
  EXPECT_EQ(d.Ends([&] { Trapped(TrapModule::kGetSys, [] { throw dos::RunError(dos::kFileNotFound, 3); }); }),
            0);
  // The second argument of the error is the location, and it arrives in the log as the line
  // number.
  EXPECT_NE(d.here.Log().find("ERROR #  53  in Line 3  ON"), std::string::npos);

  Recorded m;
  EXPECT_EQ(m.Ends([&] { Trapped(TrapModule::kDoorMain, [] { throw std::bad_alloc(); }); }), 0);
  EXPECT_NE(m.here.Log().find("ERROR #  7  in Line 0  ON"), std::string::npos);
  EXPECT_NE(m.con.written.find("Out of Memory"), std::string::npos);
}

TEST(ErrorTrap, PassesResultsThrough) {
  Recorded d;
  // Without an error the trap hands back the body's value and leaves the console alone.
  EXPECT_EQ(Trapped(TrapModule::kDisplay, [] { return 42; }), 42);
  EXPECT_TRUE(d.con.calls.empty());
}

}  // namespace
}  // namespace framework
