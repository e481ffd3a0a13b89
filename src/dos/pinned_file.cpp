#include "dos/pinned_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "dos/descriptor.h"
#include "dos/path_parts.h"

namespace dos {
namespace {

int OpenDirectory(const std::string& dir, int flags) {
  int fd;
  do {
    fd = ::open(dir.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// What the name in the directory is now, told against the pinned file.
std::string WhatBecameOf(int lstatResult, const struct stat& st) {
  if (lstatResult != 0) return errno == ENOENT ? "was removed" : "cannot be looked at";
  if (S_ISLNK(st.st_mode)) return "was replaced by a link";
  if (!S_ISREG(st.st_mode)) return "was replaced by something that is not a file";
  return "was replaced by another file";
}

// `path` with every link resolved, as realpath gives it. The kernel names
// what it opened in one look, where realpath reads each component; realpath
// where /proc cannot tell.
std::optional<std::string> Resolved(const std::string& path) {
  int raw;
  do {
    raw = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  } while (raw < 0 && errno == EINTR);
  if (Fd fd(raw); fd.valid()) {
    char name[PATH_MAX];
    std::string link = "/proc/self/fd/" + std::to_string(fd.get());
    ssize_t n = ::readlink(link.c_str(), name, sizeof name);
    fd.Close();
    if (n > 0 && static_cast<size_t>(n) < sizeof name && name[0] == '/')
      return std::string(name, static_cast<size_t>(n));
  }
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return std::nullopt;
  std::string real = resolved;
  std::free(resolved);
  return real;
}

}  // namespace

std::optional<PinnedFile> PinnedFile::Pin(const std::string& path) {
  std::optional<std::string> resolved = Resolved(path);
  if (!resolved) return std::nullopt;
  std::string real = std::move(*resolved);
  auto [dir, name] = SplitPath(real);
  Fd dirFd(OpenDirectory(dir, O_RDONLY));
  // A folder the door may only pass through still leads to the file, which
  // is then rewritten in place.
  bool readable = dirFd.valid();
  if (!readable && errno == EACCES) dirFd = Fd(OpenDirectory(dir, O_PATH));
  struct stat st {};
  if (!dirFd.valid() || ::fstatat(dirFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(st.st_mode))
    return std::nullopt;
  return PinnedFile(std::move(dirFd), readable, name, real, st.st_dev, st.st_ino);
}

bool PinnedFile::StillNamed(std::string& why) const {
  struct stat st {};
  int r = ::fstatat(dir_.get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (r == 0 && S_ISREG(st.st_mode) && Same(st)) return true;
  why = WhatBecameOf(r, st);
  return false;
}

Fd PinnedFile::OpenSame(int flags, std::string& why, struct stat* seen) const {
  if (!StillNamed(why)) return Fd();
  OpenedFile f = OpenRegularFileAt(dir_.get(), name_, flags | O_NOFOLLOW);
  if (f.st.st_mode == 0) {
    // Not opened: swapped for a link or removed since the look; any other
    // failure (no permission) is the file's own, told by errno with `why`
    // left empty.
    errno = f.NotRegular() ? ENXIO : f.error;
    if (errno == ELOOP) why = "was replaced by a link";
    if (errno == ENOENT) why = "was removed";
    return Fd();
  }
  // Swapped between the look and the opening: what was opened decides.
  if (!f.fd.valid() || !Same(f.st)) {
    why = "was replaced by another file";
    return Fd();
  }
  if (seen) *seen = f.st;
  return std::move(f.fd);
}

}  // namespace dos
