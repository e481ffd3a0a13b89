#pragma once
// The one line on standard error that tells the sysop why the door could
// not start, where a BBS's log or the sysop's shell keeps it.
#include <string>

namespace framework {

// Writes "oraclum: " + why + "\n" to standard error, unless standard error
// is the caller's line itself (the terminal or socket standard output is),
// where the caller would read it.
void TellSysop(const std::string& why);

// Why the file cannot be read, in the system's words ("No such file or
// directory").
std::string WhyUnreadable(const std::string& path);

// Whether descriptor err is the same terminal or socket as descriptor out.
bool IsTheCallersLine(int err, int out);

}  // namespace framework
