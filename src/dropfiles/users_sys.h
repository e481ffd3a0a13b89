#pragma once
// USERS.SYS: the caller's data in PCBoard's compact record of 258 bytes, or
// 285 with the alias, beside the PCBOARD.SYS of the same directory.
#include <cstdint>
#include <string>

#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr size_t kUsersSysShort = 258;
constexpr size_t kUsersSysLong = 285;
constexpr int16_t kUsersSysLongVersion = 1500;

// Days counted from the start of 1900 as the record stores them: years of
// 365.25 days and months without a leap day, so not a calendar's count.
int32_t DayNumber(int32_t year, int32_t month, int32_t day);
// The same of a YYMMDD date of the 1900s.
int32_t DayNumberOf(const std::string& yymmdd);

void ReadUsersSys(DropContext& dc);
// The users-file record, the PCBOARD.SYS beside USERS.SYS, then USERS.SYS.
void WriteUsersSys(DropContext& dc);

// The USERS.SYS record to write back, from the record as read, stamped with
// the time `hourMinute`.
std::string UsersSysBytes(const CallerRecord& rec, const std::string& asRead, const std::string& hourMinute);

}  // namespace dropfiles
