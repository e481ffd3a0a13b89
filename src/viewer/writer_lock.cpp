#include "viewer/writer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dos/signals.h"

namespace viewer {

WriterLock::WriterLock(const std::string& dataPath) {
  size_t slash = dataPath.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dataPath.substr(0, slash);
  fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // A termination signal ends the wait; the writer then sees it and stops.
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR && dos::PendingSignal() == 0) {
  }
}

WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace viewer
