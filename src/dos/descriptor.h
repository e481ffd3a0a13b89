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
// A terminal: a character device the terminal driver answers for.
bool IsTerminal(int fd);
// A pseudo-terminal's side, known from its device number without an ioctl.
bool IsPseudoTerminal(const struct stat& st);
// Both descriptors name the same file (device and inode).
bool SameFile(int a, int b);

// What opening a file that must be regular found. The open never waits for a
// FIFO's other end or a device's carrier.
struct OpenedFile {
  Fd fd;               // open only when the file is regular
  int error = 0;       // errno of the open or fstat; EISDIR for a directory;
                       // kNotRegular for a FIFO, a device or a socket
  struct stat st {};   // what fstat said, when it said anything
  bool Directory() const { return error == EISDIR; }
  bool NotRegular() const { return error == kNotRegular; }
  static constexpr int kNotRegular = -1;
};
// Opens path (O_CLOEXEC and O_NOCTTY added; O_NONBLOCK used for the open and
// taken off again unless flags ask for it). Never throws.
OpenedFile OpenRegularFile(const std::string& path, int flags, mode_t mode = 0644);
// strerror's text for an error of OpenRegularFile, "not a regular file" for
// kNotRegular.
std::string OpenErrorText(int error);

// Every byte to fd (retrying interrupted and short writes; on a non-blocking
// descriptor waiting for room), giving up when no byte has gone for
// `stallMs` milliseconds (never, when negative) or the write fails. False
// then, with errno in `error` when asked for (ETIMEDOUT for a stall).
bool WriteAll(int fd, std::string_view bytes, int stallMs = -1, int* error = nullptr);

}  // namespace dos
