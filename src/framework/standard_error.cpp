#include "framework/standard_error.h"

#include <sys/stat.h>
#include <unistd.h>

namespace framework {

bool IsTheCallersLine(int err, int out) {
  struct stat e {}, o {};
  if (::fstat(err, &e) != 0 || ::fstat(out, &o) != 0) return false;
  if (S_ISCHR(e.st_mode) && ::isatty(err)) return S_ISCHR(o.st_mode) && e.st_rdev == o.st_rdev;
  if (S_ISSOCK(e.st_mode)) return S_ISSOCK(o.st_mode) && e.st_dev == o.st_dev && e.st_ino == o.st_ino;
  return false;
}

void TellSysop(const std::string& why) {
  if (IsTheCallersLine(2, 1)) return;
  std::string text = "oraclum: " + why + "\n";
  if (::write(2, text.data(), text.size()) < 0) { /* nothing more to do */ }
}

}  // namespace framework
