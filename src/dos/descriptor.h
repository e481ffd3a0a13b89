#pragma once
// What a descriptor is, and the opening of a file that must be regular: the
// questions every layer asks of a descriptor, answered in one place.
#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "dos/fd.h"

namespace dos {

// A socket (a BBS's telnet or SSH connection handed over).
bool IsSocket(int fd);
// The same, of what one fstat said: for a caller with more to ask of it.
bool IsSocket(const struct stat& st);
// A terminal: a character device the terminal driver answers for.
bool IsTerminal(int fd);
// The same, asking the driver only when fstat saw a character device.
bool IsTerminal(int fd, const struct stat& st);
// A pseudo-terminal's side, known from its device number without an ioctl.
bool IsPseudoTerminal(const struct stat& st);
// The same for a descriptor, from the name /proc gives it (under /dev/pts/).
bool IsPseudoTerminal(int fd);
// Both descriptors name the same file (device and inode).
bool SameFile(int a, int b);
bool SameFile(const struct stat& a, const struct stat& b);
// Both are the same character device (one terminal opened twice).
bool SameDevice(const struct stat& a, const struct stat& b);

// What opening a file that must be regular found. The open never waits for a
// FIFO's other end or a device's carrier.
struct OpenedFile {
  Fd fd;              // open only when the file is regular
  int error = 0;      // errno of the open or fstat; EISDIR for a directory;
                      // kNotRegular for a FIFO, a device or a socket
  struct stat st {};  // what fstat said, when it said anything (st_mode 0
                      // when nothing was opened)
  bool Directory() const { return error == EISDIR; }
  bool NotRegular() const { return error == kNotRegular; }
  static constexpr int kNotRegular = -1;
};
// Opens path (O_CLOEXEC and O_NOCTTY added; O_NONBLOCK used for the open and
// taken off again unless flags ask for it). Never throws.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0644);
// The same for `name` within the open directory `dirFd`.
OpenedFile OpenRegularFileAt(int dirFd, const std::string& name, int flags, mode_t mode = 0644);
// strerror's text for an error of OpenRegularFile, "not a regular file" for
// kNotRegular.
std::string OpenErrorText(int error);

// Every byte to fd (retrying interrupted and short writes; on a non-blocking
// descriptor waiting for room), giving up when no byte has gone for
// `stallMs` milliseconds (never, when negative), the write fails or the wait
// sees a hang-up or an error. False then, with errno in `error` when asked
// for (ETIMEDOUT for a stall, EIO for a hang-up seen by the wait).
bool WriteAll(int fd, std::string_view bytes, int stallMs = -1, int* error = nullptr);
// Every byte to fd from `offset` on (a regular file), retrying interrupted and
// short writes; false when a write fails, with errno in `error` when asked for.
bool WriteAllAt(int fd, std::string_view bytes, off_t offset, int* error = nullptr);
// Asks the system to begin writing `length` bytes of fd from `offset` to the
// disk, without waiting; only a hint (nothing where the system has no such
// request), so that a later flush finds little left to do.
void StartWriteBack(int fd, off_t offset, off_t length);

}  // namespace dos
