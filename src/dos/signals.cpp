#include "dos/signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>

namespace dos {
namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t pendingSignal = 0;
volatile std::sig_atomic_t laterHeld = 0;

// Fixed size: the handler may not allocate, and only the terminals register.
constexpr int kMaxRestores = 8;
EmergencyRestoreFn restores[kMaxRestores];
volatile std::sig_atomic_t restoreCount = 0;

void OnTermination(int sig) {
  if (pendingSignal == 0) {
    pendingSignal = sig;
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
  // A mask the parent left on must not keep a hang-up from ending us; one it
  // held back arrives now, with the handler in place.
  sigprocmask(SIG_UNBLOCK, &action.sa_mask, nullptr);

  // A caller who hung up makes writes fail with EPIPE instead of ending us.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PendingSignal() { return pendingSignal; }

TerminationSignalsBlocked::TerminationSignalsBlocked() {
  sigset_t set = TerminationSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void ClearPendingSignal() { pendingSignal = 0; }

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
