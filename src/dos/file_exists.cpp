#include "dos/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/name_buffer.h"

namespace dos {

int FileExists(const std::string& Name) {
  NameBuffer name(Name);
  if (name.Empty()) return 0;
  int fd;
  do {
    // Non-blocking so that a FIFO or a device answers at once.
    fd = open(name.Text(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  struct stat info;
  // The system opens a directory for reading; a DOS open never does.
  bool isDirectory = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  close(fd);
  return isDirectory ? 0 : -1;
}

}  // namespace dos
