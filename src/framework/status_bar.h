#pragma once
#include "dos/clock.h"
#include "framework/door_context.h"

namespace framework {

// Draws rows 24 and 25 and keeps local scrolling to rows 1 to 23.
void DrawStatusBar(DoorContext& ctx, const dos::LocalTime& now);

}  // namespace framework
