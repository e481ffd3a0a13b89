#include "dos/signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "dos/clock.h"
#include "dos/delay.h"
#include "support/child_process.h"

namespace {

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

// A wait that polls the wake descriptor ends on a signal that came before
// the pipe was made and on one that comes after; clearing the signal quiets it.
TEST(Signals, TheWakeDescriptorIsReadableWhileASignalIsPending) {
  dos::InstallTerminationHandlers();
  dos::ClearPendingSignal();
  auto readable = [] {
    pollfd p{dos::SignalWakeFd(), POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  };
  raise(SIGTERM);  // perhaps before the pipe exists: it is made readable on creation
  ASSERT_GE(dos::SignalWakeFd(), 3);
  EXPECT_TRUE(readable());
  dos::ClearPendingSignal();
  EXPECT_FALSE(readable());
  raise(SIGHUP);
  EXPECT_TRUE(readable());
  dos::ClearPendingSignal();
  EXPECT_FALSE(readable());
}

TEST(Signals, ASignalTheParentHeldBackArrivesWithTheHandlerInPlace) {
  vt::ChildProcess child([](int) {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGHUP);
    sigprocmask(SIG_BLOCK, &held, nullptr);
    raise(SIGHUP);  // pending, as across the exec that started the door
    dos::ClearPendingSignal();
    dos::InstallTerminationHandlers();
    return dos::PendingSignal() == SIGHUP ? 0 : 1;
  });
  int status = child.Wait();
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
  vt::ChildProcess child([](int out) {
    restorePipe = out;
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    dos::AddEmergencyRestore(RestoreForTest);
    dos::AddEmergencyRestore(RestoreForTest);  // once is enough
    raise(SIGTERM);
    raise(SIGINT);
    return 0;  // not reached
  });
  int status = child.Wait();
  EXPECT_EQ(child.Output(), "R");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

// A hang-up, the host's SIGTERM and a sysop's Ctrl-C in a row: the door the
// first one began to end goes on ending.
TEST(Signals, HeldLaterSignalsLeaveTheFirstAndTheProcess) {
  vt::ChildProcess child([](int) {
    dos::InstallTerminationHandlers(dos::LaterSignals::kHeld);
    dos::ClearPendingSignal();
    raise(SIGHUP);
    raise(SIGTERM);
    raise(SIGINT);
    raise(SIGHUP);
    return dos::PendingSignal() == SIGHUP ? 0 : 1;
  });
  int status = child.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Even where a second signal ends the process, it waits for the step that
// must not be cut in two, and arrives when that is done.
TEST(Signals, BlockedScopeDefersASecondSignalToItsEnd) {
  vt::ChildProcess child([](int out) {
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    raise(SIGTERM);
    {
      dos::TerminationSignalsBlocked whole;
      raise(SIGINT);
      (void)!write(out, "W", 1);  // still alive inside
    }
    (void)!write(out, "X", 1);  // not reached
    return 0;
  });
  int status = child.Wait();
  EXPECT_EQ(child.Output(), "W");
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(Signals, SignalCutsARealDelayShort) {
  vt::ChildProcess child([](int out) {
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
    (void)!write(out, "x", 1);
    dos::Delay(dos::SystemClock(), 600);
    return dos::PendingSignal() == SIGTERM ? 0 : 1;
  });
  ASSERT_EQ(child.ReadByte(), 'x');  // handlers are in place
  kill(child.Pid(), SIGTERM);
  int status = child.Wait();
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
