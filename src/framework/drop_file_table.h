#pragma once
// The session's drop file as its reader and writer see it; the formats
// themselves are the table in dropfiles/formats.h.
#include "dos/clock.h"
#include "dropfiles/drop_context.h"
#include "framework/session.h"

namespace framework {

// The reader's and writer's view of the session's drop file.
dropfiles::DropContext MakeDropContext(Session& session, dos::Clock& clock);

}  // namespace framework
