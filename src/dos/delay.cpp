#include <algorithm>
#include <cmath>

#include "dos/services.h"
#include "dos/signals.h"

namespace dos {
namespace {
// Short enough that a termination signal ends a wait without delay even
// when the sleep itself was not interrupted.
constexpr double kSliceSeconds = 0.05;
}  // namespace

void Delay(Clock& clock, unsigned Seconds) {
  Delay(clock, Seconds, [&clock](double s) {
    clock.Sleep(s);
    return false;
  });
}

void Delay(Clock& clock, unsigned Seconds, const std::function<bool(double)>& sleep) {
  if (Seconds == 0) return;
  // The wait ends on a tick boundary of the PC timer, so the tick running
  // at the call counts as the first one.
  double startTick = std::floor(clock.Monotonic() / kTickSeconds);
  double end = (startTick + 18.0 * Seconds) * kTickSeconds;
  while (PendingSignal() == 0) {
    double left = end - clock.Monotonic();
    if (left <= 0) return;
    if (sleep(std::min(left, kSliceSeconds))) return;
  }
}

}  // namespace dos
