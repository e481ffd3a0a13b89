/*
 * Splits a path at its last slash by its text alone, without asking the file system.
 */
#include "dos/path_parts.h"

namespace dos {

std::pair<std::string, std::string> SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // A trailing slash leaves the name empty: "a/b/" gives "a/b" and "".
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string DirectoryOf(const std::string& path) { return SplitPath(path).first; }

}  // namespace dos
