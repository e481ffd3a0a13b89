/*
 * Tests StdioLine over the kinds of descriptor a door may be started with: a socket, pipes,
 * regular files, /dev/null and a pseudo-terminal. The test keeps the far end, so it can play the
 * caller, read what was sent and hang up. Two promises recur: the end of input or a failed write
 * shows as carrier loss, and whatever the line changed on a terminal is put back when it closes,
 * is destroyed or the process is ended by a signal.
 */
#include "serial/stdio_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>

#include <cstring>

#include "dos/signals.h"
#include "line_test_support.h"
#include "support/temp_dir.h"

namespace {

using linetest::Fds;
using serial::StdioLine;

// Compares field by field, because a memcmp of the whole struct would also compare any padding.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

termios SettingsOf(int fd) {
  termios t{};
  EXPECT_EQ(tcgetattr(fd, &t), 0);
  return t;
}

TEST(StdioLine, SocketBothWaysThenPeerGoneIsCarrierLoss) {
  Fds s;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
  // One descriptor serves for both directions, as when a host puts its socket on stdin and stdout.
  StdioLine line(s.a, s.a);
  EXPECT_EQ(line.ReadChar(), 0);  // nothing waiting: returns at once
  ASSERT_TRUE(line.Send("Hello\xFF\r\n"));
  EXPECT_EQ(linetest::ReadBytes(s.b, 8), "Hello\xFF\r\n");  // no telnet on stdio
  linetest::WriteBytes(s.b, "k\xFF");
  EXPECT_EQ(linetest::ReadChars(line, 2), "k\xFF");
  EXPECT_FALSE(line.CarrierLost());
  s.CloseB();
  EXPECT_TRUE(linetest::BecomesLost(line));
  EXPECT_EQ(line.ReadChar(), 0);
  EXPECT_FALSE(line.Send("x"));
}

TEST(StdioLine, PipePairKeepsTheBbsFlagsAndEndOfStreamIsCarrierLoss) {
  Fds in, out;
  ASSERT_EQ(pipe(&in.a), 0);
  ASSERT_EQ(pipe(&out.a), 0);
  int inFlags = fcntl(in.a, F_GETFL), outFlags = fcntl(out.b, F_GETFL);
  {
    StdioLine line(in.a, out.b);
    // Status flags such as O_NONBLOCK belong to the open file, not to the descriptor, so a change
    // here would also reach the process that shares the pipe.
    EXPECT_EQ(fcntl(in.a, F_GETFL), inFlags);
    EXPECT_EQ(fcntl(out.b, F_GETFL), outFlags);
    ASSERT_TRUE(line.Send("quote"));
    EXPECT_EQ(linetest::ReadBytes(out.a, 5), "quote");
    linetest::WriteBytes(in.b, "AB");
    // With the only write end closed, the reader gets the two queued bytes first and then the end
    // of the stream.
    in.CloseB();
    // The bytes before the end still arrive, in order.
    EXPECT_EQ(line.ReadChar(), 'A');
    EXPECT_EQ(line.ReadChar(), 'B');
    EXPECT_TRUE(line.CarrierLost());
    line.Close();
  }
  // Closing the line leaves the BBS's descriptors open.
  EXPECT_NE(fcntl(in.a, F_GETFL), -1);
  EXPECT_NE(fcntl(out.b, F_GETFL), -1);
}

TEST(StdioLine, ReaderGoneFailsTheWriteWithoutSigpipe) {
  Fds out;
  ASSERT_EQ(pipe(&out.a), 0);
  Fds in;
  ASSERT_EQ(pipe(&in.a), 0);
  StdioLine line(in.a, out.b);
  // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. That the
  // test goes on to check the result is part of the proof.
  out.CloseA();
  EXPECT_FALSE(line.Send("anyone there?"));
  EXPECT_TRUE(line.CarrierLost());
}

TEST(StdioLine, CallerWhoStopsReadingIsCarrierLossAfterTheStallLimit) {
  Fds in, out;
  ASSERT_EQ(pipe(&in.a), 0);
  ASSERT_EQ(pipe(&out.a), 0);
  // A stall limit of 50 ms keeps the test short. Nobody reads out.a, and the 1 MiB sent below is
  // more than a pipe holds by default, so the write must stall.
  StdioLine line(in.a, out.b, std::chrono::milliseconds(50));
  EXPECT_FALSE(line.Send(std::string(1 << 20, 'x')));
  EXPECT_TRUE(line.CarrierLost());
}

TEST(StdioLine, RegularFileIsReadToItsEndThenCarrierLoss) {
  vt::TempDir dir;
  Fds f;
  f.a = open(dir.Write("keys", "q").c_str(), O_RDONLY);
  f.b = open(dir.File("out").c_str(), O_WRONLY | O_CREAT, 0600);
  StdioLine line(f.a, f.b);
  // One byte is still unread, so the carrier holds; it is lost once 'q' has been taken.
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(line.ReadChar(), 'q');
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_EQ(line.ReadChar(), 0);
}

TEST(StdioLine, DevNullIsACallerWhoIsGone) {
  Fds f;
  f.a = open("/dev/null", O_RDWR);
  // Reading /dev/null gives the end of the file at once, so the carrier is gone before any key.
  StdioLine line(f.a, f.a);
  EXPECT_TRUE(line.CarrierLost());
}

struct Pty {
  Fds fds;  // a = master, b = slave
  // The line under test gets the slave, as a door would; the test types and reads at the master.
  Pty() { EXPECT_EQ(openpty(&fds.a, &fds.b, nullptr, nullptr, nullptr), 0); }
};

TEST(StdioLine, CookedTerminalIsRawForTheRunAndRestoredOnClose) {
  Pty pty;
  termios before = SettingsOf(pty.fds.b);
  ASSERT_TRUE(before.c_lflag & ICANON);  // a fresh pseudo-terminal is cooked
  StdioLine line(pty.fds.b, pty.fds.b);
  termios during = SettingsOf(pty.fds.b);
  // ISIG has to be off for the \x03 below to arrive as a key; otherwise the terminal would turn it
  // into an interrupt signal.
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN));
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_FALSE(during.c_iflag & (ICRNL | IXON));
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  // No line editing, no echo, no LF to CR LF.
  linetest::WriteBytes(pty.fds.a, "x\x03");
  EXPECT_EQ(linetest::ReadChars(line, 2), "x\x03");
  ASSERT_TRUE(line.Send("a\nb"));
  EXPECT_EQ(linetest::ReadBytes(pty.fds.a, 3), "a\nb");

  // The settings are compared while the line object still exists, so Close itself must restore
  // them and not leave it to the destructor.
  line.Close();
  EXPECT_TRUE(SameSettings(SettingsOf(pty.fds.b), before));
}

TEST(StdioLine, DestructorRestoresTheTerminal) {
  Pty pty;
  termios before = SettingsOf(pty.fds.b);
  { StdioLine line(pty.fds.b, pty.fds.b); }
  EXPECT_TRUE(SameSettings(SettingsOf(pty.fds.b), before));
}

TEST(StdioLine, HangUpOfThePseudoTerminalIsCarrierLoss) {
  Pty pty;
  StdioLine line(pty.fds.b, pty.fds.b);
  EXPECT_FALSE(line.CarrierLost());
  // Closing the only master descriptor hangs up the slave side.
  pty.fds.CloseA();
  EXPECT_TRUE(linetest::BecomesLost(line));
  EXPECT_FALSE(line.Send("gone"));
}

TEST(StdioLine, SecondTerminationSignalRestoresTheTerminal) {
  Pty pty;
  termios before = SettingsOf(pty.fds.b);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // Runs in a child because the second signal ends the process. The parent keeps the slave open
  // and can read the settings afterwards.
  if (child == 0) {
    dos::InstallTerminationHandlers();
    StdioLine line(pty.fds.b, pty.fds.b);
    raise(SIGTERM);
    raise(SIGTERM);  // ends the child without running the destructor
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Had the child outlived both signals, it would have exited normally through _exit and failed
  // here.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(SameSettings(SettingsOf(pty.fds.b), before));
}

}  // namespace
