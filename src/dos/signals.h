#pragma once
// Termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) only set a flag that
// the programs check between steps; waits return early when one is pending.
// What a later signal does is the program's choice: the viewer restores the
// terminals and ends at once; the door, which must still write the caller's
// data back, holds every later one until it exits.
#include <signal.h>

namespace dos {

enum class LaterSignals {
  kEndTheProcess,  // a second signal restores the terminals and ends the process
  kHeld,           // the first signal begins the end; later ones change nothing
};

// Installs the handlers and unblocks those signals; async-signal-safe, so
// that a program may call it before its own start-up has run.
void InstallTerminationHandlers(LaterSignals later = LaterSignals::kEndTheProcess);
// True once those handlers are in: SIGPIPE is then ignored and unblocked.
bool SigpipeIgnored();
// The signal number that arrived, or 0.
int PendingSignal();
void ClearPendingSignal();  // tests only
// A descriptor that turns readable once a termination signal is pending:
// a wait polls it beside its own, so it needs no short slices to notice one.
// Made on first use; -1 when no pipe can be had.
int SignalWakeFd();

// Called from the signal handler on a second signal; must be
// async-signal-safe (write, tcsetattr).
using EmergencyRestoreFn = void (*)();
void AddEmergencyRestore(EmergencyRestoreFn fn);

// While one lives, the termination signals are blocked: a step that must not
// be cut in two (rewriting a file in place) runs whole. One that arrives
// meanwhile is delivered when the scope ends.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked();
  ~TerminationSignalsBlocked();
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

}  // namespace dos
