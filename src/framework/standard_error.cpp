#include "framework/standard_error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/descriptor.h"

namespace framework {

bool IsTheCallersLine(int err, int out) {
  struct stat e {
  }, o{};
  if (::fstat(err, &e) != 0 || ::fstat(out, &o) != 0) return false;
  if (dos::IsTerminal(err, e)) return dos::SameDevice(e, o);
  if (dos::IsSocket(e)) return dos::IsSocket(o) && dos::SameFile(e, o);
  return false;
}

std::string WhyUnreadable(const std::string& path) {
  // Left non-blocking: only looked at.
  dos::OpenedFile f = dos::OpenRegularFile(path, O_RDONLY | O_NONBLOCK);
  return dos::OpenErrorText(f.error != 0 ? f.error : EIO);
}

void TellSysop(const std::string& why) {
  if (IsTheCallersLine(2, 1)) return;
  std::string text = "oraclum: " + why + "\n";
  // One write: two nodes' lines in one shared log stay whole.
  if (::write(2, text.data(), text.size()) < 0) { /* nothing more to do */
  }
}

}  // namespace framework
