#pragma once
// Where a visit begins and ends: the body runs under this frame, which serves
// what the lower layers throw up to it (a lost carrier, a signal, a trapped
// run-time error) and returns the exit code.
#include <functional>

#include "framework/door.h"

namespace framework {

int RunVisit(Door& door, const std::function<void()>& body);

}  // namespace framework
