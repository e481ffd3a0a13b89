#include "dos/signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "dos/clock.h"
#include "dos/services.h"

namespace {

// Waits for the child, killing it if it hangs (a guard, not a timing check).
int WaitForChild(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 3000; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  ADD_FAILURE() << "child hung";
  return status;
}

int restorePipe = -1;
void RestoreForTest() { (void)!write(restorePipe, "R", 1); }

TEST(Signals, FirstSignalOnlySetsTheFlag) {
  dos::InstallTerminationHandlers();
  dos::ClearPendingSignal();
  raise(SIGHUP);
  EXPECT_EQ(dos::PendingSignal(), SIGHUP);
  dos::ClearPendingSignal();
  EXPECT_EQ(dos::PendingSignal(), 0);
}

TEST(Signals, ASignalTheParentHeldBackArrivesWithTheHandlerInPlace) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    raise(SIGHUP);  // pending, as across the exec that started the door
    dos::ClearPendingSignal();
    dos::InstallTerminationHandlers();
    _exit(dos::PendingSignal() == SIGHUP ? 0 : 1);
  }
  int status = WaitForChild(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Signals, BlockingCallsAreNotRestarted) {
  // A read of the keyboard or the line must return EINTR so the door can end.
  dos::InstallTerminationHandlers();
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    ASSERT_EQ(sigaction(sig, nullptr, &action), 0);
    EXPECT_NE(action.sa_handler, SIG_DFL) << sig;
    EXPECT_EQ(action.sa_flags & SA_RESTART, 0) << sig;
  }
}

TEST(Signals, SecondSignalRestoresAndEndsTheProcess) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    restorePipe = fds[1];
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    dos::AddEmergencyRestore(RestoreForTest);
    dos::AddEmergencyRestore(RestoreForTest);  // once is enough
    raise(SIGTERM);
    raise(SIGINT);
    _exit(0);  // not reached
  }
  close(fds[1]);
  int status = WaitForChild(pid);
  char buf[4];
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_EQ(n, 1);
}

// A hang-up, the host's SIGTERM and a sysop's Ctrl-C in a row: the door the
// first one began to end goes on ending.
TEST(Signals, HeldLaterSignalsLeaveTheFirstAndTheProcess) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dos::InstallTerminationHandlers(dos::LaterSignals::kHeld);
    dos::ClearPendingSignal();
    raise(SIGHUP);
    raise(SIGTERM);
    raise(SIGINT);
    raise(SIGHUP);
    _exit(dos::PendingSignal() == SIGHUP ? 0 : 1);
  }
  int status = WaitForChild(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Even where a second signal ends the process, it waits for the step that
// must not be cut in two, and arrives when that is done.
TEST(Signals, BlockedScopeDefersASecondSignalToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    raise(SIGTERM);
    {
      dos::TerminationSignalsBlocked whole;
      raise(SIGINT);
      (void)!write(fds[1], "W", 1);  // still alive inside
    }
    (void)!write(fds[1], "X", 1);  // not reached
    _exit(0);
  }
  close(fds[1]);
  int status = WaitForChild(pid);
  char buf[4];
  ssize_t n = read(fds[0], buf, sizeof buf);
  close(fds[0]);
  EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "W");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(Signals, SignalCutsARealDelayShort) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    (void)!write(fds[1], "x", 1);
    dos::Delay(dos::SystemClock(), 600);
    _exit(dos::PendingSignal() == SIGTERM ? 0 : 1);
  }
  close(fds[1]);
  char c;
  ASSERT_EQ(read(fds[0], &c, 1), 1);  // handlers are in place
  close(fds[0]);
  kill(pid, SIGTERM);
  int status = WaitForChild(pid);
  ASSERT_TRUE(WIFEXITED(status)) << "exit status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signals, WriteToAGonePeerFailsInsteadOfKilling) {
  dos::InstallTerminationHandlers();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  errno = 0;
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);
}

}  // namespace
