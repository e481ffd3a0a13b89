#include "framework/delay.h"

#include <algorithm>

#include "dos/delay.h"
#include "dos/signals.h"
#include "framework/com.h"

namespace framework {

void Delay(Door& door, unsigned Seconds) {
  door.screen.Console.Flush();
  ComFlush(door.link);
  // A caller who hung up while the screen went out ends the visit now.
  ServeCarrierEvent(door.link);
  // The wait is on the line itself: a hang-up ends it the moment it
  // happens, not at the next key poll.
  auto& link = door.link;
  // The line's wait also ends on a termination signal, so the short slices
  // are only for a sysop's screen to see the time pass; with none, one wait.
  bool lineWakes = dos::SignalWakeFd() >= 0;
  double slice = door.screen.Console.Seen() || !lineWakes ? dos::kSliceSeconds : Seconds + 1.0;
  dos::Delay(
      door.clock, Seconds,
      [&](double s) {
        serial::LineWait w = link.Line->Wait(s);
        if (w == serial::LineWait::kCannot) {
          // A line that cannot wait (a closed one, a fake) sleeps in slices.
          door.clock.Sleep(std::min(s, dos::kSliceSeconds));
          return false;
        }
        if (w != serial::LineWait::kActivity || !link.Line->CarrierLost()) return false;
        link.CarrierEventPending = true;
        return true;
      },
      slice);
  ServeCarrierEvent(door.link);
}

void DelayOrLocalKey(console::Console& con, dos::Clock& clock, unsigned Seconds) {
  con.Flush();
  for (unsigned s = 0; s < Seconds * 18 && dos::PendingSignal() == 0; ++s) {
    if (con.KeyWaiting()) {
      con.ReadKey();
      return;
    }
    double until = clock.Monotonic() + dos::kTickSeconds;
    while (clock.Monotonic() < until && dos::PendingSignal() == 0) {
      clock.Sleep(until - clock.Monotonic());
    }
  }
}

}  // namespace framework
