#pragma once
// Termination signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) only set a flag that
// the programs check between steps; waits return early when one is pending.
// A second signal restores the terminals at once and ends the process.

namespace dos {

// Installs the handlers and unblocks those signals; async-signal-safe, so
// that a program may call it before its own start-up has run.
void InstallTerminationHandlers();
// The signal number that arrived, or 0.
int PendingSignal();
void ClearPendingSignal();  // tests only

// Called from the signal handler on a second signal; must be
// async-signal-safe (write, tcsetattr).
using EmergencyRestoreFn = void (*)();
void AddEmergencyRestore(EmergencyRestoreFn fn);

}  // namespace dos
