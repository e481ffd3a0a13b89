#pragma once
// CALLINFO.BBS: 30 to 36 lines with the connect rate as a one-digit code,
// rewritten at exit always with 36 lines.
#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kCallInfoLocation = 20;

// The rate code of line 2 both ways; a text without a match stays as it is.
std::string BaudRateOfCode(const std::string& code);
std::string CodeOfBaudRate(const std::string& baudRate);

void ReadCallInfo(DropContext& dc);
void WriteCallInfo(DropContext& dc);
std::vector<std::string> CallInfoLines(const CallerRecord& rec, const CallInfoCarried& kept);

}  // namespace dropfiles
