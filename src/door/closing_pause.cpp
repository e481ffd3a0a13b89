#include "door/closing_pause.h"

#include "framework/banner_screen.h"
#include "framework/get_key.h"

namespace door {

void ClosingPause(framework::DoorContext& ctx, int PauseCount) {
  ctx.InputText.clear();
  for (;;) {
    framework::Delay(ctx, 1);
    framework::GetKey(ctx);
    if (!ctx.InputText.empty() || PauseCount == 0) break;
    --PauseCount;
  }
}

}  // namespace door
