#pragma once
// A path's folder and last name, as the file functions take them.
#include <string>
#include <utility>

namespace dos {

// The folder and the last name of `path`: "." for a name without a folder,
// "/" for one in the root.
std::pair<std::string, std::string> SplitPath(const std::string& path);
// SplitPath's folder alone.
std::string DirectoryOf(const std::string& path);

}  // namespace dos
