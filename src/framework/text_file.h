#pragma once
// Small text-file helpers with the door's run-time errors.
#include <string>

namespace framework {

// Appends one line ended by CR LF, creating the file; errors as RunError.
void AppendLine(const std::string& path, const std::string& line);

}  // namespace framework
