#include "dos/services.h"
#include "dos/signals.h"
#include "framework/banner_screen.h"
#include "framework/com.h"

namespace framework {

void Delay(DoorContext& ctx, unsigned Seconds) {
  ctx.Console.Flush();
  dos::Delay(ctx.Clock, Seconds);
  ServeCarrierEvent(ctx);
}

void DelayOrLocalKey(DoorContext& ctx, unsigned Seconds) {
  ctx.Console.Flush();
  for (unsigned s = 0; s < Seconds * 18 && dos::PendingSignal() == 0; ++s) {
    if (ctx.Console.KeyWaiting()) {
      ctx.Console.ReadKey();
      return;
    }
    double until = ctx.Clock.Monotonic() + dos::kTickSeconds;
    while (ctx.Clock.Monotonic() < until && dos::PendingSignal() == 0) {
      ctx.Clock.Sleep(until - ctx.Clock.Monotonic());
    }
  }
}

}  // namespace framework
