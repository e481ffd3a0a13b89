#pragma once
// Small text-file helpers with the door's run-time errors.
#include <string>

namespace framework {

// Appends one line ended by CR LF, creating the file; errors as RunError. A
// link in the file's place is not followed: the line goes to standard
// error instead.
void AppendLine(const std::string& path, const std::string& line);

}  // namespace framework
