#pragma once
// Whether a file can be read, as a DOS file probe answers.
#include <string>

namespace dos {

// -1 when the file can be opened for reading (directories cannot), else 0.
// At most 79 characters of the name are used.
int FileExists(const std::string& Name);

}  // namespace dos
