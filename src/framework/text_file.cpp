#include "framework/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/run_error.h"

namespace framework {

void AppendLine(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) dos::ThrowFileError();
  // One write, so that lines of two nodes logging at once do not interleave.
  std::string bytes = line + "\r\n";
  ssize_t n;
  do {
    n = ::write(fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  int err = errno;
  ::close(fd);
  if (n != static_cast<ssize_t>(bytes.size())) {
    errno = n < 0 ? err : ENOSPC;
    dos::ThrowFileError();
  }
}

}  // namespace framework
