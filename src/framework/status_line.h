#pragma once
#include "dropfiles/caller_record.h"
#include "framework/door.h"

namespace framework {

// Recomputes the time fields of the caller record; draws the two-row bar on
// rows 24 and 25 of the local screen when the local display is on.
void StatusLine(Door& door);

// The time fields alone, for the given minute of the day.
void ComputeTimeFields(dropfiles::CallerRecord& rec, int nowMinuteOfDay);

}  // namespace framework
