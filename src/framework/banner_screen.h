#pragma once
#include <string>

#include "framework/door_context.h"

namespace framework {

// The fatal-error screen on the local console only: bell, cleared screen and
// the big blinking "ERROR!" at row 8, column 20.
void DrawErrorScreen(DoorContext& ctx);
// The same with a message at row 20, column 20.
void ShowErrorBanner(DoorContext& ctx, const std::string& message);

// Flushes the local screen, sleeps, then serves a pending termination signal.
void Delay(DoorContext& ctx, unsigned Seconds);
// The same, ended early by a key on the local keyboard (which is consumed).
void DelayOrLocalKey(DoorContext& ctx, unsigned Seconds);

}  // namespace framework
