/*
 * Runs short shell scripts on a pseudo-terminal and checks the screen, raw output and exit codes
 * that PtyProgram reports. Where a script runs to its end, WaitExit comes before the screen
 * checks, because its return means that the output has been taken in. Where the program is still
 * running, WaitForText marks the point from which the test may go on.
 */
#include "support/pty_program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>

#include "support/temp_dir.h"

namespace {

vt::RunOptions Sh(const std::string& script) { return vt::RunOptions{{"/bin/sh", "-c", script}}; }

TEST(PtyProgram, ShowsTextByRowWithTrailingBlanksTrimmed) {
  vt::PtyProgram p(Sh("printf 'hello  \\r\\n  world'"));
  ASSERT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.Row(1), "hello");
  EXPECT_EQ(p.Row(2), "  world");
  EXPECT_EQ(p.Text(1, 1, 7), "hello  ");
  EXPECT_EQ(p.Row(25), "");
  EXPECT_EQ(p.Screen().substr(0, 14), "hello\n  world\n");
  EXPECT_EQ(p.Output(), "hello  \r\r\n  world");  // the terminal adds CR to LF
}

TEST(PtyProgram, ReportsAnsiColoursInPcOrder) {
  // One cell per colour: foregrounds, bold foregrounds, backgrounds.
  vt::PtyProgram p(
      Sh("for c in 0 1 2 3 4 5 6 7; do printf '\\033[3%sm#' $c; done; printf '\\033[0m\\r\\n';"
         "for c in 0 1 2 3 4 5 6 7; do printf '\\033[1;3%sm#' $c; done; printf '\\033[0m\\r\\n';"
         "for c in 0 1 2 3 4 5 6 7; do printf '\\033[4%sm#' $c; done; printf '\\033[0m\\r\\n';"
         "printf '\\033[1;36mX\\033[0;31mY\\033[5;44mZ\\033[0;7mR\\033[0m-'"));
  ASSERT_EQ(p.WaitExit(), 0);
  // One hex digit per cell. ANSI and PC numbers swap the red and blue bits, so ANSI 1 (red) reads
  // 4 and ANSI 3 (yellow) reads 6. Bold adds 8 in the next row: red becomes c.
  EXPECT_EQ(p.FgMap(1, 1, 8), "04261537");
  EXPECT_EQ(p.FgMap(2, 1, 8), "8cae9dbf");
  EXPECT_EQ(p.BgMap(3, 1, 8), "04261537");

  vt::Cell x = p.At(4, 1), y = p.At(4, 2), z = p.At(4, 3), r = p.At(4, 4), plain = p.At(4, 5);
  // Cyan is ANSI 6, PC 3, and bold makes it 11.
  EXPECT_EQ(x.fg, 11);
  EXPECT_TRUE(x.bold);
  EXPECT_EQ(y.fg, 4);
  EXPECT_FALSE(y.bold);
  EXPECT_EQ(y.bg, 0);
  EXPECT_FALSE(y.blink);
  // Z sets only blink and background, so it keeps the red of Y; ANSI 44 is PC blue, 1.
  EXPECT_EQ(z.fg, 4);
  EXPECT_EQ(z.bg, 1);
  EXPECT_TRUE(z.blink);
  EXPECT_TRUE(r.reverse);
  EXPECT_EQ(plain.fg, 7);
  EXPECT_EQ(plain.bg, 0);
  EXPECT_FALSE(plain.blink || plain.bold || plain.reverse);
}

TEST(PtyProgram, FollowsCursorPositioningAndTerminalState) {
  vt::PtyProgram p(Sh("printf '\\033[5;10Hab\\033[?25l\\a\\033[20;3H'"));
  ASSERT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.Text(5, 9, 4), " ab ");
  EXPECT_EQ(p.At(5, 10).text, "a");
  EXPECT_EQ(p.Cursor().row, 20);
  EXPECT_EQ(p.Cursor().col, 3);
  EXPECT_FALSE(p.CursorVisible());
  EXPECT_EQ(p.Bells(), 1);
}

TEST(PtyProgram, DecodesUtf8BoxGlyphs) {
  vt::PtyProgram p(Sh("printf '\\342\\224\\214\\342\\224\\200\\342\\224\\220'"));
  ASSERT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.At(1, 2).ch, U'\u2500');
  EXPECT_EQ(p.At(1, 2).text, "─");
  EXPECT_EQ(p.Row(1), "┌─┐");
}

TEST(PtyProgram, ExitCodes) {
  {
    vt::PtyProgram p(Sh("exit 3"));
    EXPECT_EQ(p.WaitExit(), 3);
    EXPECT_TRUE(p.Exited());
  }
  {
    vt::PtyProgram p(Sh("kill -TERM $$"));
    // A death by signal is reported the way a shell does it: 128 + 15 = 143 for SIGTERM.
    EXPECT_EQ(p.WaitExit(), 128 + SIGTERM);
  }
  {
    vt::PtyProgram p(Sh("exec sleep 30"));
    EXPECT_FALSE(p.Exited());
    // -1 means that the time ran out with the program still running.
    EXPECT_EQ(p.WaitExit(0.2), -1);
  }
}

TEST(PtyProgram, HasAllOutputOnScreenWhenExitReturns) {
  vt::PtyProgram p(Sh("i=0; while [ $i -lt 3000 ]; do echo line$i; i=$((i+1)); done"));
  ASSERT_EQ(p.WaitExit(), 0);
  // The newline after line2999 leaves the cursor on an empty row 25, so rows 1 to 24 hold the last
  // 24 lines, 2976 to 2999.
  EXPECT_EQ(p.Row(24), "line2999") << p.Screen();
  EXPECT_EQ(p.Row(1), "line2976");
}

TEST(PtyProgram, SendsKeysToTheProgram) {
  vt::PtyProgram p(Sh("read line; echo \"got:$line\""));
  // The terminal turns the CR into the LF that ends the shell's read.
  p.Send("hi there\r");
  ASSERT_TRUE(p.WaitForText("got:hi there")) << p.Screen();
  EXPECT_EQ(p.Row(1), "hi there");  // the terminal's own echo
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(PtyProgram, AnswersCursorPositionQueries) {
  // The answer ESC [3;5R is six bytes without a line end, so raw mode is needed for head to get
  // it. The script drops the ESC before printing, or the terminal would take the text for a
  // sequence.
  vt::PtyProgram p(
      Sh("stty raw -echo; printf '\\033[3;5H\\033[6n'; reply=$(head -c 6); "
         "printf '\\033[10;1H%s' \"${reply#?}\""));
  ASSERT_TRUE(p.WaitForText("[3;5R")) << p.Screen();
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST(PtyProgram, HangupReachesTheProgram) {
  vt::PtyProgram p(Sh("echo ready; exec cat"));
  ASSERT_TRUE(p.WaitForText("ready"));
  p.Hangup();
  // SIGHUP, or a failed read when the wake-up of the reader wins the race.
  int code = p.WaitExit();
  EXPECT_TRUE(code == 128 + SIGHUP || code == 1) << code;
  EXPECT_THROW(p.Send("x"), std::logic_error);
}

TEST(PtyProgram, BuildsEnvironmentDirectoryAndStdin) {
  vt::TempDir dir;
  // Each answer gets its own row. Opening /dev/tty works only with a controlling terminal, so row
  // 5 proves there is one even though stdin is not the terminal.
  vt::RunOptions options =
      Sh("echo \"$TERM $LC_ALL ${FOO-none} ${HOME-unset}\"; pwd;"
         "[ -t 0 ] && echo in-tty || echo in-null; [ -t 1 ] && echo out-tty;"
         "{ : </dev/tty; } 2>/dev/null && echo controlling");
  options.env["FOO"] = "bar";
  options.unsetEnv = {"HOME"};
  options.cwd = dir.path();
  options.stdinIsPty = false;
  vt::PtyProgram p(options);
  ASSERT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.Row(1), "xterm C.UTF-8 bar unset");
  EXPECT_EQ(p.Row(2), dir.path());
  EXPECT_EQ(p.Row(3), "in-null");
  EXPECT_EQ(p.Row(4), "out-tty");
  EXPECT_EQ(p.Row(5), "controlling");
}

TEST(PtyProgram, ReportsAProgramThatCannotStart) {
  EXPECT_THROW(vt::PtyProgram(vt::RunOptions{{"/nonexistent/program"}}), std::runtime_error);
  vt::RunOptions badDir{{"/bin/true"}};
  badDir.cwd = "/nonexistent/dir";
  EXPECT_THROW(vt::PtyProgram{badDir}, std::runtime_error);
}

// A process that is gone or only waits to be reaped.
bool Gone(const std::string& pid) {
  std::string stat;
  try {
    stat = vt::ReadFile("/proc/" + pid + "/stat");
  } catch (const std::runtime_error&) {
    return true;
  }
  // The state follows the name in parentheses, as in "123 (sleep) Z".
  return stat.find(") Z") != std::string::npos;
}

TEST(PtyProgram, KillsItsProcessGroupOnDestruction) {
  vt::TempDir dir;
  vt::RunOptions options = Sh("sleep 30 & echo $! > child; echo started; wait");
  options.cwd = dir.path();
  std::string child;
  {
    vt::PtyProgram p(options);
    // The script writes the child file before it prints this word, so the file is complete once
    // the word shows.
    ASSERT_TRUE(p.WaitForText("started"));
    child = vt::ReadFile(dir.File("child"));
    // The LF from echo would spoil the /proc path.
    child.erase(child.find_last_not_of('\n') + 1);
    ASSERT_FALSE(Gone(child));
  }
  vt::PtyProgram waiter(Sh("sleep 5"));  // only a bounded clock for the check
  // A killed process need not be gone at once, so the check is repeated within a limit.
  EXPECT_TRUE(waiter.WaitUntil([&] { return Gone(child); }, 5));
}

}  // namespace
