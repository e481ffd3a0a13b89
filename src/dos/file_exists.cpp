#include "dos/file_exists.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/descriptor.h"
#include "dos/name_buffer.h"

namespace dos {

int FileExists(const std::string& Name) {
  NameBuffer name(Name);
  if (name.Empty()) return 0;
  // Left non-blocking: only looked at. A FIFO or a device that opens is
  // there as well: whatever fstat saw after an opening, except a directory,
  // which the system opens for reading and a DOS open never does.
  OpenedFile f = OpenRegularFile(name.Text(), O_RDONLY | O_NONBLOCK);
  return f.st.st_mode != 0 && !f.Directory() ? -1 : 0;
}

}  // namespace dos
