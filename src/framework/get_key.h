#pragma once
#include "framework/door.h"

namespace framework {

// Looks once for a key (the caller's in a remote run, the local keyboard's in
// a local run) and leaves it in the link's InputText; never waits.
void GetKey(Door& door);

}  // namespace framework
