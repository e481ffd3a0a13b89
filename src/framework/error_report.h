#pragma once
#include <string>

#include "console/console.h"
#include "dos/clock.h"
#include "framework/caller_link.h"

namespace framework {

// The message of the error table, "Undefined error" for any other number.
std::string ErrorMessage(int ErrNum);
// The line appended to LINTEX.ERR, without its CR LF.
std::string ErrorLogLine(int ErrNum, int ErrLine, const dos::LocalTime& when);

// Shows the error on the local screen, logs it, releases the line and ends
// the program with exit code 0. Never returns; an error inside it ends the
// program at once.
// `logPath` is LINTEX.ERR in the door's data directory.
[[noreturn]] void ErrorReport(console::Console& con, CallerLink& link, dos::Clock& clock, int ErrNum,
                              int ErrLine, const std::string& logPath = "LINTEX.ERR");

}  // namespace framework
