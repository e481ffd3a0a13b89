#pragma once
// oraclum --check: what a start with the same words would meet, without a
// visit. Opens no line, writes no file, waits for nobody.
#include <string>
#include <vector>

#include "dos/clock.h"
#include "framework/session.h"

namespace door {

// `args` are the door's words after --check. One finding a line into `out`,
// then "ready" or the number of problems; the exit code: 0 when a visit
// would start, 1 otherwise.
int RunStartCheck(const std::vector<std::string>& args, const framework::EnvLookup& env, dos::Clock& clock,
                  std::string& out);

}  // namespace door
