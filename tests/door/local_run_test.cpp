// The door run by the sysop at the console, in a real pseudo-terminal.
#include <gtest/gtest.h>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

const std::string kRule = "\u2500";  // CP437 0xC4 on a UTF-8 terminal

// One rule is three bytes in UTF-8, so whole strings are appended; n counts screen columns, not
// bytes.
std::string Rules(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += kRule;
  return s;
}

vt::RunOptions Local(const vt::TempDir& dir) {
  vt::RunOptions o;
  o.argv = {ORACLUM_BIN, "LOCAL"};
  o.cwd = dir.path();
  return o;
}

TEST(LocalRun, ShowsHeaderQuoteFooterAndReturnsToDos) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"Well begun is {half{ done.|  - Aristotle"});
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software " + Rules(2))) << door.Screen();
  // Row 1 stays blank: the header follows one empty line.
  EXPECT_EQ(door.Row(2), Rules(2) + " Your Quote of the Day # 0 " + Rules(36) + " Ver. 1.9.2 " + Rules(2));
  EXPECT_EQ(door.At(2, 1).fg, 4);
  EXPECT_EQ(door.At(2, 4).fg, 14);
  // The title takes columns 3 to 29, so column 30 starts the long rule of 36, and column 66 is the
  // first one past it.
  EXPECT_EQ(door.At(2, 30).fg, 4);
  EXPECT_EQ(door.At(2, 66).fg, 14);
  EXPECT_EQ(door.Row(3), "   Well begun is half done.");
  EXPECT_EQ(door.At(3, 4).fg, 15);
  // The braces switch the colour and take no column: 14 characters from column 4 put the h of
  // "half" at 18, and the d of "done" at 23 is in the text colour again.
  EXPECT_EQ(door.At(3, 18).fg, 14);  // the colour span
  EXPECT_EQ(door.At(3, 23).fg, 15);
  EXPECT_EQ(door.Row(4), "");
  EXPECT_EQ(door.Row(5), "   - Aristotle");
  EXPECT_EQ(door.Row(6), Rules(51) + " By Brindlewick Software " + Rules(2));
  EXPECT_EQ(door.At(6, 53).fg, 14);
  door.Send("x");
  EXPECT_EQ(door.WaitExit(5), 0);
  EXPECT_TRUE(door.WaitForText("Returning you to DOS", 1)) << door.Screen();
}

TEST(LocalRun, WithoutAKeyThePauseEndsByItself) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"Patience."});
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software"));
  // The run must still be going after the footer, or the exit below would not show that a pause
  // ended by itself.
  EXPECT_FALSE(door.Exited());
  EXPECT_EQ(door.WaitExit(20), 0);
}

TEST(LocalRun, MissingQuoteFileIsReportedAndLogged) {
  for (const char* missing : {"QUOTE.DAT", "QUOTE.PTR"}) {
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"x"});
    std::remove(dir.File(missing).c_str());
    // Earlier text in the log shows that the report is appended, not written over it.
    dir.Write("ORACLUM.ERR", "earlier\r\n");
    vt::PtyProgram door(Local(dir));
    // The @ codes are expected on the screen as plain text; the log line checked further down
    // leaves them out.
    ASSERT_TRUE(door.WaitForText("@WAIT@")) << door.Screen();
    std::string screen = door.Screen();
    EXPECT_NE(screen.find(std::string("@X04 ORACLUM Error! ") + missing + " file is missing."),
              std::string::npos);
    EXPECT_NE(screen.find("@X04 Please report this error to your Sysop."), std::string::npos);
    door.Send("\r");
    EXPECT_EQ(door.WaitExit(5), 0);
    EXPECT_EQ(vt::ReadFile(dir.File("ORACLUM.ERR")),
              std::string("earlier\r\n ORACLUM Error! ") + missing + " file is missing.\r\n");
  }
}

TEST(LocalRun, BadIndexEndsInTheErrorReport) {
  struct {
    std::string ptr;
    const char* message;
    const char* data = "abc\r\n";
  } cases[] = {
      {"", "Bad record number"},                                        // no entry: index -1
      {std::string("\x10\0\0\0\0\0\0\0", 8), "Input Past End"},         // offset past the end
      {std::string("\0\0\0\0\4\0\0\0", 8), "Input Past End", "abc\n"},  // no CR after the quote
  };
  // In the second case the first entry is 16, beyond the 5 bytes of data; in the third, reading
  // from 0 meets an LF but no CR. Each run still exits with 0, and logs to a different file than a
  // missing quote file does.
  for (const auto& c : cases) {
    vt::TempDir dir;
    dir.Write("QUOTE.DAT", c.data);
    dir.Write("QUOTE.PTR", c.ptr);
    vt::PtyProgram door(Local(dir));
    ASSERT_TRUE(door.WaitForText(c.message)) << door.Screen();
    EXPECT_EQ(door.WaitExit(10), 0);
    EXPECT_NE(vt::ReadFile(dir.File("LINTEX.ERR")).find("Lintelix: ERROR # "), std::string::npos);
  }
}

// A quote runs up to its CR: the part after a lone LF is read with it.
TEST(LocalRun, ALoneLfStaysInTheQuoteAndHugeLinesAreShown) {
  vt::TempDir dir;
  std::string huge(5 * 1024 * 1024, 'w');
  dir.Write("QUOTE.DAT", "First line\nSecond\r\n");
  // Entry 11 is where "Second" starts, yet the quote from offset 0 must not stop there: its end is
  // the CR at offset 17.
  dir.Write("QUOTE.PTR", std::string("\0\0\0\0\x0b\0\0\0", 8));  // one quote
  {
    vt::PtyProgram door(Local(dir));
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software"));
    EXPECT_NE(door.Output().find("Second"), std::string::npos);
    EXPECT_EQ(door.Row(3), "   First line");
    door.Send("x");
    EXPECT_EQ(door.WaitExit(5), 0);
  }
  dir.Write("QUOTE.DAT", huge + "\r\n");
  dir.Write("QUOTE.PTR", std::string("\0\0\0\0\0\0\0\0", 8));
  vt::PtyProgram door(Local(dir));
  // With over five million characters in one line, the footer still has to appear and a key has to
  // end the run.
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Send("x");
  EXPECT_EQ(door.WaitExit(5), 0);
}

}  // namespace

namespace {

TEST(LocalRun, TerminationSignalEndsTheRunCleanly) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"Signals."});
    vt::PtyProgram door(Local(dir));
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software"));
    // The footer has been seen, so the signal comes after the drawing; an exit code of 0 means the
    // program ended itself instead of being killed.
    door.Kill(sig);
    EXPECT_EQ(door.WaitExit(5), 0) << sig;
    EXPECT_TRUE(door.CursorVisible());
  }
}

}  // namespace

#include <sys/stat.h>

namespace {

TEST(LocalRun, QuoteFileThatIsNoRegularFileIsAnErrorNotAHang) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"x"});
  std::remove(dir.File("QUOTE.DAT").c_str());
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
  // regular file had to go first because mkfifo fails on an existing path.
  ASSERT_EQ(::mkfifo(dir.File("QUOTE.DAT").c_str(), 0644), 0);
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("Path/File access error")) << door.Screen();
  EXPECT_EQ(door.WaitExit(10), 0);
}

}  // namespace

namespace {

// The shell that started the door goes on under the status bar, on a
// terminal that scrolls as a whole again.
TEST(LocalRun, TerminalIsLeftBelowTheStatusBar) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"Tidy up."});
  vt::PtyProgram door(Local(dir));
  ASSERT_TRUE(door.WaitForText("Tidy up.")) << door.Screen();
  std::string bar1 = door.Row(24), bar2 = door.Row(25);
  // With an empty bar, the comparison after the exit could pass on a blank row.
  ASSERT_NE(bar1, "");
  door.Send("x");
  EXPECT_EQ(door.WaitExit(5), 0);
  // The bar went up one row, as only a whole-screen scroll moves it.
  EXPECT_EQ(door.Row(23), bar1) << door.Screen();
  EXPECT_EQ(door.Row(24), bar2);
  EXPECT_EQ(door.Row(25), "");
  // The next prompt starts on the blank bottom row, under the moved bar.
  EXPECT_EQ(door.Cursor().row, 25);
  EXPECT_EQ(door.Cursor().col, 1);
  EXPECT_TRUE(door.CursorVisible());
}

}  // namespace
