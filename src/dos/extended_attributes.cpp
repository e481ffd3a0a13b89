/*
 * Copies attributes between two open files: the list of names is read whole, then the values are
 * fetched and set one by one. A failure partway leaves those already set on the target.
 */
#include "dos/extended_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

namespace dos {
namespace {

// Attributes can change between asking for the size and reading them: ask
// again while the buffer falls short.
template <typename Read>
bool ReadGrowing(std::vector<char>& buffer, Read read) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    buffer.resize(static_cast<size_t>(size));
    // Must return here: a read with size 0 would only ask for the size again.
    if (size == 0) return true;
    ssize_t got = read(buffer.data(), buffer.size());
    if (got >= 0) {
      buffer.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool CopyExtendedAttributes(int fromFd, int toFd) {
  std::vector<char> names;
  if (!ReadGrowing(names, [&](char* b, size_t n) { return ::flistxattr(fromFd, b, n); })) {
    return errno == ENOTSUP;
  }
  std::vector<char> value;
  for (size_t at = 0; at < names.size();) {
    // Names stand one after another, each ended by a NUL. The string stops at it and the added 1
    // steps over it: "user.a" at 0 puts the next name at 7.
    std::string name(names.data() + at);
    at += name.size() + 1;
    if (name.empty()) continue;
    if (!ReadGrowing(value, [&](char* b, size_t n) { return ::fgetxattr(fromFd, name.c_str(), b, n); })) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return false;
    }
    if (::fsetxattr(toFd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  return true;
}

}  // namespace dos
