#pragma once
// Rebuilds QUOTE.PTR from QUOTE.DAT behind a progress window; Esc aborts.
#include <cstdint>
#include <string>

#include "viewer/viewer_state.h"

namespace viewer {

// Writes the new index beside QUOTE.PTR and renames it over, so a reader
// meets the old index or the new one, never half of one. An aborted rebuild
// keeps the entries written so far. After the closing pause (DelaySecs) it
// returns; a key during the pause ends the viewer with exit code 0. A
// QUOTE.DAT past what the entries hold ends the viewer with exit code 1 and
// the old index kept.
void RebuildPointerFile(Viewer& v);

std::string ProgressTitleRow();  // "Version" at columns 65 to 71
std::string ProgressNoticeRow();
std::string ProgressAbortRow();

// Minimum wall time between two redraws of the counter, so a large database
// does not flood the terminal; the final count is always shown.
constexpr double kCounterRedrawSeconds = 0.05;

}  // namespace viewer
