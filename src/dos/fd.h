#pragma once
// The one owner of a file descriptor: closed on every way out, with the
// reads and writes that retry what a signal interrupted.
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Up to `size` bytes of `fd` at `offset`, fewer only at the end of the file
// or on a failed read (then with errno in `error` when asked for it).
size_t ReadUpTo(int fd, char* buf, size_t size, off_t offset, int* error = nullptr);

// The whole of a small file by its name; nullopt when it cannot be opened or
// read, or holds more than `most` bytes.
std::optional<std::string> ReadSmallFile(const std::string& path, size_t most);

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(other.Release()) {}
  Fd& operator=(Fd&& other) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  // Opens path (O_CLOEXEC added); throws RunError for the errno on failure.
  static Fd Open(const std::string& path, int flags, mode_t mode = 0644);
  // Opens a regular file (created when flags say so, 0644); anything else (a
  // FIFO, a device, a socket, a directory) is error 75 at once, without
  // waiting for a peer.
  // `size`, when given, gets the file's size at the opening.
  static Fd OpenRegular(const std::string& path, int flags, off_t* size = nullptr);

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int Release();
  // False, with errno, when the system reports a failure of the close (a
  // write-back of the file that did not reach the disk); true when none.
  bool Close();

  // Up to size bytes at offset, fewer only at the end of the file; throws
  // RunError on a failed read.
  size_t ReadAt(char* buf, size_t size, off_t offset) const;
  // Every byte from the current position, or from offset when it is given
  // (>= 0); throws RunError when a write fails or writes nothing.
  void WriteAll(std::string_view bytes, off_t offset = -1) const;
  // The whole file from the current position, at most `most` bytes. Given
  // the size of a regular file from its opening, a read that comes up short
  // once that much is in is its end, and no further read asks again.
  std::string ReadAll(size_t most, off_t sizeAtOpen = -1) const;
  // Cuts or extends the file to `length` bytes; throws RunError.
  void Truncate(off_t length) const;
  // Puts what was written on the disk before returning; throws RunError.
  void Sync() const;

 private:
  int fd_ = -1;
};

}  // namespace dos
