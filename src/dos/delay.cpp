#include "dos/delay.h"

#include <algorithm>
#include <cmath>

#include "dos/signals.h"

namespace dos {
void Delay(Clock& clock, unsigned Seconds) {
  Delay(clock, Seconds, [&clock](double s) {
    clock.Sleep(s);
    return false;
  });
}

void Delay(Clock& clock, unsigned Seconds, const std::function<bool(double)>& sleep, double slice) {
  if (Seconds == 0) return;
  // The wait ends on a tick boundary of the PC timer, so the tick running
  // at the call counts as the first one.
  double startTick = std::floor(clock.Monotonic() / kTickSeconds);
  double end = (startTick + 18.0 * Seconds) * kTickSeconds;
  while (PendingSignal() == 0) {
    double left = end - clock.Monotonic();
    if (left <= 0) return;
    if (sleep(std::min(left, slice))) return;
  }
}

}  // namespace dos
