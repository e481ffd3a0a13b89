#include "framework/standard_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/fd.h"

namespace framework {

bool IsTheCallersLine(int err, int out) {
  struct stat e {}, o {};
  if (::fstat(err, &e) != 0 || ::fstat(out, &o) != 0) return false;
  if (S_ISCHR(e.st_mode) && ::isatty(err)) return S_ISCHR(o.st_mode) && e.st_rdev == o.st_rdev;
  if (S_ISSOCK(e.st_mode)) return S_ISSOCK(o.st_mode) && e.st_dev == o.st_dev && e.st_ino == o.st_ino;
  return false;
}

std::string WhyUnreadable(const std::string& path) {
  // Without waiting for a FIFO's other end.
  dos::Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return std::strerror(EIO);
}

void TellSysop(const std::string& why) {
  if (IsTheCallersLine(2, 1)) return;
  std::string text = "oraclum: " + why + "\n";
  if (::write(2, text.data(), text.size()) < 0) { /* nothing more to do */ }
}

}  // namespace framework
