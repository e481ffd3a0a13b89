#pragma once
// The tick-counted delay.
#include <functional>

#include "dos/clock.h"

namespace dos {

constexpr double kTickSeconds = 65536.0 / 1193182.0;
// Short enough that a termination signal ends a wait without delay even when
// the sleep itself was not interrupted.
constexpr double kSliceSeconds = 0.05;

// Seconds x 18 ticks of the PC timer (65536/1193182 s a tick); the first tick
// of a call is partial. Sleeps; returns early when a termination signal is
// pending.
void Delay(Clock& clock, unsigned Seconds);
// The same, sleeping through `sleep`, which waits up to the seconds it is
// given and answers true when the wait is to end at once; no single wait is
// longer than `slice` seconds.
void Delay(Clock& clock, unsigned Seconds, const std::function<bool(double)>& sleep,
           double slice = kSliceSeconds);

}  // namespace dos
