#pragma once
#include "dos/clock.h"
#include "framework/session.h"

namespace framework {

// Calls the writer of the session's drop file; false when none was chosen.
bool WriteBack(Session& session, dos::Clock& clock);

}  // namespace framework
