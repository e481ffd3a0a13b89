#pragma once
// SFDOORS.DAT: 32 or 33 lines with TRUE/FALSE flags, a rate of 0 for a local
// caller and the logon time in seconds after midnight.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kSfDoorsLocation = 120;

// Seconds after midnight as H:M, without leading zeros (9:5).
std::string LogonTimeOfSeconds(int32_t seconds);

void ReadSfDoors(DropContext& dc);
void WriteSfDoors(DropContext& dc);
std::vector<std::string> SfDoorsLines(const CallerRecord& rec, const SfDoorsCarried& kept);

}  // namespace dropfiles
