/*
 * Takes, drops and looks up locks through fcntl, each on a one-byte range. The locks belong to the
 * process and not to the descriptor: closing any descriptor of the same file drops all the process
 * holds on it.
 */
#include "dos/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dos {
namespace {

struct flock ByteLock(short type, off_t at) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = at;
  lock.l_len = 1;
  return lock;
}

short TypeOf(LockKind kind) { return kind == LockKind::kShared ? F_RDLCK : F_WRLCK; }

}  // namespace

bool TryLockByte(int fd, off_t at, LockKind kind) {
  struct flock lock = ByteLock(TypeOf(kind), at);
  int r;
  do {
    r = ::fcntl(fd, F_SETLK, &lock);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

void UnlockByte(int fd, off_t at) {
  struct flock lock = ByteLock(F_UNLCK, at);
  ::fcntl(fd, F_SETLK, &lock);
}

pid_t LockHolder(int fd, off_t at, LockKind kind) {
  struct flock lock = ByteLock(TypeOf(kind), at);
  // F_GETLK overwrites the record with a conflicting lock, or sets F_UNLCK when there is none. The
  // process's own locks do not show.
  if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type == F_UNLCK) return 0;
  return lock.l_pid > 0 ? lock.l_pid : 0;
}

}  // namespace dos
