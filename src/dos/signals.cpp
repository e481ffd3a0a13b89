#include "dos/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "dos/fd.h"

namespace dos {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t laterHeld = 0;
// The pipe a wait polls beside its own descriptor: the handler writes a byte,
// so a signal that lands just before a poll still ends it.
volatile std::sig_atomic_t wakeWrite = -1;
int wakeRead = -1;
volatile std::sig_atomic_t sigpipeIgnored = 0;

// Fixed size: the handler may not allocate, and only the terminals register.
constexpr int kMaxRestores = 8;
EmergencyRestoreFn restores[kMaxRestores];
volatile std::sig_atomic_t restoreCount = 0;

void OnTermination(int sig) {
  if (pendingSignal == 0) {
    pendingSignal = sig;
    if (wakeWrite >= 0) {
      int saved = errno;
      [[maybe_unused]] ssize_t n = ::write(wakeWrite, "!", 1);
      errno = saved;
    }
    return;
  }
  // A hang-up and the host's SIGTERM come together: the end the first one
  // began must still write the drop file back.
  if (laterHeld) return;
  // Second signal: the program did not get round to ending; restore the
  // terminals now and end the way the signal would have.
  for (int i = 0; i < restoreCount; ++i) restores[i]();
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  sigprocmask(SIG_UNBLOCK, &self, nullptr);
  raise(sig);
}

sigset_t TerminationSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kTerminationSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

void InstallTerminationHandlers(LaterSignals later) {
  laterHeld = later == LaterSignals::kHeld ? 1 : 0;
  struct sigaction action {};
  action.sa_handler = OnTermination;
  sigemptyset(&action.sa_mask);
  for (int sig : kTerminationSignals) sigaddset(&action.sa_mask, sig);
  // No SA_RESTART: a blocking read or sleep returns with EINTR, so waits end.
  action.sa_flags = 0;
  for (int sig : kTerminationSignals) sigaction(sig, &action, nullptr);

  // A caller who hung up makes writes fail with EPIPE instead of ending us.
  // Ignored before it is unblocked: one the parent left pending is dropped.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);

  // A mask the parent left on must not keep a hang-up from ending us; one it
  // held back arrives now, with the handler in place. SIGPIPE, ignored and
  // unblocked, is then never raised at all, so writes need not hold it.
  sigset_t unblock = action.sa_mask;
  sigaddset(&unblock, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  sigpipeIgnored = 1;
}

bool SigpipeIgnored() { return sigpipeIgnored != 0; }

int PendingSignal() { return pendingSignal; }

TerminationSignalsBlocked::TerminationSignalsBlocked() {
  sigset_t set = TerminationSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void ClearPendingSignal() {
  pendingSignal = 0;
  char drained[64];
  if (wakeRead >= 0) {
    while (::read(wakeRead, drained, sizeof drained) > 0) {
    }
  }
}

namespace {

// Above standard input, output and error, even when one of them was closed.
Fd AboveStandard(int fd) {
  Fd given(fd);
  if (fd < 0 || fd > 2) return given;
  return Fd(::fcntl(fd, F_DUPFD_CLOEXEC, 3));
}

}  // namespace

int SignalWakeFd() {
  if (wakeRead >= 0) return wakeRead;
  int ends[2];
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  Fd readEnd = AboveStandard(ends[0]);
  Fd writeEnd = AboveStandard(ends[1]);
  if (!readEnd.valid() || !writeEnd.valid()) return -1;
  wakeRead = readEnd.Release();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  wakeWrite = writeEnd.Release();
  // A signal that came before the pipe was there is pending already.
  if (pendingSignal != 0) {
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, "!", 1);
  }
  return wakeRead;
}

void AddEmergencyRestore(EmergencyRestoreFn fn) {
  if (!fn) return;
  for (int i = 0; i < restoreCount; ++i)
    if (restores[i] == fn) return;
  if (restoreCount >= kMaxRestores) return;
  // The entry is complete before the handler can count it.
  restores[restoreCount] = fn;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  restoreCount = restoreCount + 1;
}

}  // namespace dos
