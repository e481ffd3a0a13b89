#pragma once
// Reading a peer's output in a test or benchmark, every wait bounded.
#include <poll.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace vt {

// Reads `fd` into `got` until `text` is in it; false at the end of the
// stream or after `quietMs` without a byte.
inline bool ReadUntil(int fd, std::string& got, std::string_view text, int quietMs = 10000) {
  char buf[4096];
  while (got.find(text) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, quietMs) <= 0) return false;
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    got.append(buf, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace vt
