// A caller's visit as a BBS runs the door: the caller on the door's standard
// input and output, a configuration file naming DOOR.SYS.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/line_text.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> DoorSys(const std::string& port, const std::string& graphics, int lines = 52) {
  std::vector<std::string> l(52, "0");
  l[0] = port;
  l[1] = "38400";
  l[4] = "38400";
  l[5] = "N";  // no local display: nothing but the caller's screen
  l[9] = "Dana Whitfield";
  l[16] = "11/05/24";
  l[18] = "45";
  l[19] = graphics;
  l[32] = "X";
  l[33] = "Y";
  l[43] = "21:47";
  l.resize(static_cast<size_t>(lines));
  return l;
}

// Lays out what a visit needs in one temporary directory: the quotes, the drop file and a
// door.cfg. The drop file is written before door.cfg because the first line of the configuration
// is its path; the second line is the board name that the farewell shows.
struct Visit {
  vt::TempDir dir;
  std::string dropPath;

  explicit Visit(const std::vector<std::string>& dropLines, const std::string& folder = "node1") {
    vt::WriteQuoteFiles(dir.path(), {"A caller's quote.|  - Anon"});
    dropPath = dir.Write(folder + "/door.sys", vt::Joined(dropLines));
    dir.Write("door.cfg", dropPath + "\r\nTest Board\r\nJane\r\nDoe\r\n");
  }
  // The door runs in the temporary directory, so LINTEX.ERR appears there and not where the tests
  // were started.
  vt::RunOptions Options(std::vector<std::string> extra = {}) const {
    vt::RunOptions o{.argv = {ORACLUM_BIN, dir.File("door.cfg")}, .cwd = dir.path()};
    for (auto& e : extra) o.argv.push_back(e);
    return o;
  }
};

TEST(DoorSysVisit, AnsiCallerSeesTheQuoteAndTheRemainingTimeGoesBack) {
  Visit v(DoorSys("COM1:", "GR"));
  vt::PtyProgram door(v.Options());
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  EXPECT_EQ(door.Row(3), "   A caller's quote.");
  EXPECT_EQ(door.At(2, 4).fg, 14);  // colours reach the caller
  // The door waits for a key after the quote; without one it would stay in its closing pause for
  // longer.
  door.Send("k");
  ASSERT_TRUE(door.WaitForText("Thank you for using Quote Of The Day")) << door.Screen();
  EXPECT_TRUE(door.WaitForText("Please wait while Test Board reloads."));
  EXPECT_EQ(door.WaitExit(5), 0);
  auto back = vt::SplitLines(vt::ReadFile(v.dropPath));
  ASSERT_EQ(back.size(), 52u);
  EXPECT_EQ(back[18], "45");
  EXPECT_EQ(back[9], "Dana Whitfield");
}

TEST(DoorSysVisit, PlainCallerGetsNoEscapeSequences) {
  Visit v(DoorSys("COM1:", "NG", 31));
  vt::PtyProgram door(v.Options());
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Send("k");
  EXPECT_EQ(door.WaitExit(5), 0);
  // The raw output is searched, not the screen, since a terminal swallows the escape sequences it
  // obeys.
  EXPECT_EQ(door.Output().find('\x1b'), std::string::npos);
  // The short form grows by a line: 31 lines are read and 32 written.
  EXPECT_EQ(vt::SplitLines(vt::ReadFile(v.dropPath)).size(), 32u);
}

// No key is sent here: the lost line has to end the pause, and the door must still finish with
// status 0 and save the caller's data.
TEST(DoorSysVisit, HangUpDuringThePauseStillWritesBack) {
  Visit v(DoorSys("COM1:", "GR"));
  vt::PtyProgram door(v.Options());
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software"));
  std::string before = vt::ReadFile(v.dropPath);
  door.Hangup();
  EXPECT_EQ(door.WaitExit(5), 0);
  auto back = vt::SplitLines(vt::ReadFile(v.dropPath));
  ASSERT_EQ(back.size(), 52u);
  EXPECT_EQ(back[18], "45");
  EXPECT_EQ(back[16], "11-05-24");  // rewritten, not the original
}

TEST(DoorSysVisit, LocalPortInTheDropFileIsALocalRunAndStillWritesBack) {
  for (const char* port : {"LOCAL", "COM16"}) {
    auto lines = DoorSys(port, "GR");
    lines[5] = "Y";  // the sysop at the BBS's own terminal sees the door there
    Visit v(lines);
    vt::PtyProgram door(v.Options());
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
    door.Send("k");
    EXPECT_EQ(door.WaitExit(5), 0) << port;
    auto back = vt::SplitLines(vt::ReadFile(v.dropPath));
    // The port is rebuilt, not copied: LOCAL comes back as "COM0:", while COM16 keeps its form
    // without a colon.
    EXPECT_EQ(back[0], std::string(port) == "LOCAL" ? "COM0:" : "COM16");
    EXPECT_EQ(back[1], "38400");  // line 2 as read, though the rate became LOCAL
  }
}

TEST(DoorSysVisit, ConfigurationUnderAFolderNamedLocalIsARemoteRun) {
  Visit v(DoorSys("COM1:", "GR"), "usr/local/bbs");
  vt::PtyProgram door(v.Options());
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Send("k");
  EXPECT_EQ(door.WaitExit(5), 0);
}

TEST(DoorSysVisit, NumberTooLargeEndsInTheReportAndNothingIsWritten) {
  auto lines = DoorSys("COM1:", "GR");
  lines[18] = "99999";
  Visit v(lines);
  std::string before = vt::ReadFile(v.dropPath);
  vt::PtyProgram door(v.Options());
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_EQ(vt::ReadFile(v.dropPath), before);
  std::string log = vt::ReadFile(v.dir.File("LINTEX.ERR"));
  // Searching backwards from position 0 can match only at the start, so the log has to begin with
  // this text.
  EXPECT_EQ(log.rfind("Lintelix: ERROR #  6  in Line", 0), 0u) << log;
}

TEST(DoorSysVisit, CookedTerminalIsLeftAsItWasFound) {
  Visit v(DoorSys("COM1:", "GR"));
  // The terminal's settings before and after the door, as the BBS would see them.
  vt::RunOptions o{.argv = {"/bin/sh", "-c", "stty -g > before; \"$0\" \"$1\"; stty -g > after", ORACLUM_BIN,
                            v.dir.File("door.cfg")},
                   .cwd = v.dir.path()};
  vt::PtyProgram shell(o);
  ASSERT_TRUE(shell.WaitForText("By Brindlewick Software")) << shell.Screen();
  shell.Send("k");
  EXPECT_EQ(shell.WaitExit(5), 0);
  EXPECT_EQ(vt::ReadFile(v.dir.File("before")), vt::ReadFile(v.dir.File("after")));
}

// A socket pair takes the place of the terminal, so the door must manage without terminal settings
// or a controlling terminal. The test plays the host on sv[0] and the door gets sv[1] as standard
// input and output.
TEST(DoorSysVisit, WithoutATerminalOnASocketPair) {
  Visit v(DoorSys("COM1:", "NG"));
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(sv[1], 0);
    ::dup2(sv[1], 1);
    ::close(sv[0]);
    ::close(sv[1]);
    // The forked child leaves only through exec or _exit, so it never goes on running the tests.
    // Status 126 means that the directory change failed and 127 that the program did not start;
    // both would fail the check for 0.
    if (::chdir(v.dir.path().c_str()) != 0) ::_exit(126);
    std::string cfg = v.dir.File("door.cfg");
    ::execl(ORACLUM_BIN, ORACLUM_BIN, cfg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(sv[1]);
  std::string got;
  char buf[4096];
  // A socket may deliver the text in pieces, so they are gathered until the credit line is
  // complete. Each wait is limited to ten seconds, so a silent door fails the test and does not
  // hang it.
  while (got.find("By Brindlewick Software") == std::string::npos) {
    pollfd p{sv[0], POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 10000), 0) << got;
    ssize_t n = ::read(sv[0], buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<size_t>(n));
  }
  ASSERT_EQ(::write(sv[0], "k", 1), 1);
  // Reads until the door has closed its end. This works because the parent closed its own copy of
  // sv[1]; with that still open, the end would never be seen. Draining before waitpid also keeps
  // the door from blocking on a full socket.
  for (ssize_t n; (n = ::read(sv[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(sv[0]);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(vt::SplitLines(vt::ReadFile(v.dropPath))[18], "45");
}

TEST(DoorSysVisit, MissingDropFileShowsTheReportAndLogsLocation30) {
  Visit v(DoorSys("COM1:", "GR"));
  // Removed after the set-up, so door.cfg still names a file that is no longer there, which gives
  // error 53.
  std::remove(v.dropPath.c_str());
  vt::PtyProgram door(v.Options());
  EXPECT_EQ(door.WaitExit(15), 0);
  EXPECT_EQ(vt::ReadFile(v.dir.File("LINTEX.ERR")).rfind("Lintelix: ERROR #  53  in Line 30  ON ", 0), 0u);
}

}  // namespace

namespace {

TEST(Configuration, BadFilesEndInTheErrorReport) {
  struct {
    const char* content;  // nullptr: a directory; "missing": no file
    const char* logged;
  } cases[] = {{"", "ERROR #  62 "},
               {"only\r\ntwo\r\n", "ERROR #  62 "},
               {nullptr, "ERROR #  75 "},
               {"missing", "ERROR #  53 "}};
  for (const auto& c : cases) {
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"q"});
    std::string cfg = dir.File("door.cfg");
    if (!c.content) {
      // Writing a file below door.cfg makes door.cfg itself a directory.
      dir.Write("door.cfg/x", "");
    } else if (std::string(c.content) != "missing") {
      dir.Write("door.cfg", c.content);
    }
    vt::PtyProgram door({.argv = {ORACLUM_BIN, cfg}, .cwd = dir.path()});
    EXPECT_EQ(door.WaitExit(10), 0);
    EXPECT_NE(vt::ReadFile(dir.File("LINTEX.ERR")).find(c.logged), std::string::npos) << c.logged;
  }
}

TEST(Configuration, UnknownDropFileNameIsAConfigurationError) {
  vt::TempDir dir;
  // The configuration has its four lines, so only the drop file's name can be at fault.
  dir.Write("door.cfg", "/tmp/CHAIN.TXT\r\nB\r\nJ\r\nD\r\n");
  vt::PtyProgram door({.argv = {ORACLUM_BIN, dir.File("door.cfg")}, .cwd = dir.path()});
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_EQ(door.Output().find("Configuration error"), std::string::npos);  // local screen only
  // Standard error is the caller's terminal here: the sysop's line stays off it.
  EXPECT_EQ(door.Output().find("oraclum:"), std::string::npos);
}

}  // namespace
