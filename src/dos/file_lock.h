#pragma once
// Advisory record locks on single bytes of a file (fcntl): a shared lock
// needs the file open for reading, an exclusive one open for writing, so
// who may only read a lock file can never take it exclusively. The locks go
// with the process: a killed holder leaves none behind.
#include <sys/types.h>

namespace dos {

enum class LockKind { kShared, kExclusive };

// Takes the lock on byte `at` without waiting; false when another process
// holds one that conflicts (or the file takes no locks).
bool TryLockByte(int fd, off_t at, LockKind kind);
void UnlockByte(int fd, off_t at);

// The process whose lock keeps `kind` on byte `at` from being taken; 0 when
// none holds one or it is not known (another pid namespace).
pid_t LockHolder(int fd, off_t at, LockKind kind);

}  // namespace dos
