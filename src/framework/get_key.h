#pragma once
#include "framework/door_context.h"

namespace framework {

// Looks once for a key (the caller's in a remote run, the local keyboard's in
// a local run) and leaves it in ctx.InputText; never waits.
void GetKey(DoorContext& ctx);

}  // namespace framework
