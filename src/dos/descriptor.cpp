/*
 * Answers what a descriptor is, opens files that must prove regular, and writes buffers out in
 * full. The descriptor forms of the socket and same-file tests run fstat and hand the result to
 * the forms that take a stat, so a failed fstat counts as no. Opening by path is opening relative
 * to the current directory. That opener judges the type by the descriptor it already holds, so
 * what was checked is what the caller gets, even if the name changes meanwhile.
 */
#include "dos/descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {

bool IsSocket(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && IsSocket(st);
}

bool IsSocket(const struct stat& st) { return S_ISSOCK(st.st_mode); }

bool IsTerminal(int fd) { return fd >= 0 && ::isatty(fd) == 1; }

bool IsTerminal(int fd, const struct stat& st) { return S_ISCHR(st.st_mode) && IsTerminal(fd); }

bool IsPseudoTerminal(const struct stat& st) {
  // Linux's Unix98 pseudo-terminal sides: majors 136 to 143.
  return S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
}

bool IsPseudoTerminal(int fd) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  // A longer target is cut short, which does no harm: only its first nine characters are compared.
  // readlink adds no NUL, so the view takes its length from n.
  char target[64] = {};
  ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
  return n > 0 && std::string_view(target, static_cast<size_t>(n)).starts_with("/dev/pts/");
}

bool SameFile(int a, int b) {
  struct stat sa {
  }, sb{};
  return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && SameFile(sa, sb);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  // Inode numbers are unique only within one file system, so both must agree.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameDevice(const struct stat& a, const struct stat& b) {
  // Compares the device the node stands for (st_rdev), since two nodes of one device can have
  // different inodes.
  return S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode) && a.st_rdev == b.st_rdev;
}

OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode) {
  return OpenRegularFileAt(AT_FDCWD, path, flags, mode);
}

OpenedFile OpenRegularFileAt(int dirFd, const std::string& name, int flags, mode_t mode) {
  OpenedFile f;
  int raw;
  do {
    raw = ::openat(dirFd, name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  } while (raw < 0 && errno == EINTR);
  if (raw < 0) {
    // ENXIO, opened for writing: a FIFO that nobody reads. For reading it is
    // a device without its driver, told as the system tells it.
    bool forWriting = (flags & O_ACCMODE) != O_RDONLY;
    f.error = errno == ENXIO && forWriting ? OpenedFile::kNotRegular : errno;
    return f;
  }
  // Owned from here on, so the early returns below close it, while f.st keeps what fstat saw.
  Fd fd(raw);
  if (::fstat(raw, &f.st) != 0) {
    f.error = errno;
    return f;
  }
  if (S_ISDIR(f.st.st_mode)) {
    f.error = EISDIR;
    return f;
  }
  if (!S_ISREG(f.st.st_mode)) {
    f.error = OpenedFile::kNotRegular;
    return f;
  }
  if ((flags & O_NONBLOCK) == 0) {
    int fl = ::fcntl(raw, F_GETFL);
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // this bit is cleared; O_APPEND, for one, survives.
    if (fl >= 0) ::fcntl(raw, F_SETFL, fl & ~O_NONBLOCK);
  }
  f.fd = std::move(fd);
  return f;
}

std::string OpenErrorText(int error) {
  return error == OpenedFile::kNotRegular ? "not a regular file" : std::strerror(error);
}

bool WriteAll(int fd, std::string_view bytes, int stallMs, int* error) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full non-blocking descriptor. The limit is given afresh to each wait, so stallMs bounds
    // one pause and not the whole call.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd p {
        fd, POLLOUT, 0
      };
      int r = ::poll(&p, 1, stallMs);
      // A hang-up or an error may come without room: asking again would spin.
      if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) continue;
      if (r < 0 && errno == EINTR) continue;
      // poll sets errno only when it returns -1; without these two lines the caller would be told
      // the EAGAIN of the write before.
      if (r == 0) errno = ETIMEDOUT;
      if (r > 0) errno = EIO;
    }
    if (n == 0) errno = EIO;
    if (error) *error = errno;
    return false;
  }
  return true;
}

void StartWriteBack(int fd, off_t offset, off_t length) {
#if defined(__linux__)
  ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)length;
#endif
}

bool WriteAllAt(int fd, std::string_view bytes, off_t offset, int* error) {
  while (!bytes.empty()) {
    ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      if (error) *error = errno;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
    // pwrite leaves the descriptor's own position alone, so offset must move along with the view:
    // 10 bytes for offset 100, of which 4 went, leave 6 for offset 104.
    offset += n;
  }
  return true;
}

}  // namespace dos
