#include "framework/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/fd.h"
#include "dos/run_error.h"
#include "framework/standard_error.h"

namespace framework {

void AppendLine(const std::string& path, const std::string& line) {
  dos::Fd fd;
  try {
    fd = dos::Fd::OpenRegular(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
  } catch (const dos::RunError&) {
    // A link planted in the log's place would have the line appended to
    // some other file of the door's user.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) throw;
    TellSysop(path + " is a link, not followed: " + line);
    return;
  }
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
