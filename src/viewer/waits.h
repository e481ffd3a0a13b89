#pragma once
// The viewer's waits and its one way out.
#include <cstdint>
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

// Exit code when a termination signal ends a wait: the run did not finish.
constexpr int kSignalExitCode = 1;
// Between two looks at the keyboard.
constexpr double kKeyPollSeconds = 0.03;

// Whole seconds on the calendar, for waits counted the way a wall clock ticks.
int64_t CalendarSeconds(const dos::LocalTime& t);

// Waits until `seconds` calendar seconds have passed since the call or a key
// is waiting (a key already waiting counts, even for 0 seconds). True when a
// key waits; the key is left unread. A termination signal ends the viewer.
bool WaitForKeyOrDelay(Viewer& v, int seconds);

// Reads the waiting key, and a second one if it waits too (the second half of
// an extended key on the PC), so that nothing is left behind.
void DiscardKey(Viewer& v);

// Waits DelaySecs; a key ends the program with exit code 0.
void WaitOrKey(Viewer& v);

[[noreturn]] void EndViewer(int code);
// The same, with a line for standard error (shown after the terminal is restored).
[[noreturn]] void EndViewer(int code, const std::string& message);

}  // namespace viewer
