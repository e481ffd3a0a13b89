#include "framework/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dos/fd.h"
#include "dos/run_error.h"

namespace framework {

void AppendLine(const std::string& path, const std::string& line) {
  dos::Fd fd = dos::Fd::OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT);
  // One write, so that lines of two nodes logging at once do not interleave.
  std::string bytes = line + "\r\n";
  ssize_t n;
  do {
    n = ::write(fd.get(), bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n != static_cast<ssize_t>(bytes.size())) {
    if (n >= 0) errno = ENOSPC;
    dos::ThrowFileError();
  }
}

}  // namespace framework
