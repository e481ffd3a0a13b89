/*
 * Turns failed opens, reads and writes into exceptions, over free functions that report failure by
 * value. ThrowFileError takes no argument, so an error kept in a variable is put back into errno
 * just before the call. ReadUpTo and writes at an offset leave the file position alone, while
 * ReadAll and WriteAll without an offset move it.
 */
#include "dos/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/descriptor.h"
#include "dos/run_error.h"

namespace dos {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed first, or it would leak; the check above keeps a
    // self-move from closing the one to be kept.
    Close();
    fd_ = other.Release();
  }
  return *this;
}

Fd Fd::Open(const std::string& path, int flags, mode_t mode) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  if (fd < 0) ThrowFileError();
  return Fd(fd);
}

Fd Fd::OpenRegular(const std::string& path, int flags, off_t* size) {
  OpenedFile f = OpenRegularFile(path, flags);
  if (f.error == OpenedFile::kNotRegular || f.error == EISDIR) throw RunError(kPathFileAccessError);
  if (f.error != 0) {
    errno = f.error;
    ThrowFileError();
  }
  if (size) *size = f.st.st_size;
  return std::move(f.fd);
}

int Fd::Release() { return std::exchange(fd_, -1); }

// The field is cleared before the close, so a failed close is not tried again by the destructor,
// when the number may already belong to another file.
bool Fd::Close() { return fd_ < 0 || ::close(std::exchange(fd_, -1)) == 0; }

std::optional<std::string> ReadSmallFile(const std::string& path, size_t most) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return std::nullopt;
  try {
    // A short read ends it: small files come whole in one read, and no read
    // is spent on asking for the end.
    std::string bytes = fd.ReadAll(most + 1, 0);
    // One byte past the limit was asked for, so with most = 10 a file of 11 bytes is refused
    // instead of passing as a cut one.
    if (bytes.size() > most) return std::nullopt;
    return bytes;
  } catch (const RunError&) {
    return std::nullopt;
  }
}

size_t ReadUpTo(int fd, char* buf, size_t size, off_t offset, int* error) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, buf + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Written only on failure, so the caller sets it to 0 beforehand, as ReadAt does. The bytes
    // read before the failure are still counted in the result.
    if (n < 0 && error) *error = errno;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

size_t Fd::ReadAt(char* buf, size_t size, off_t offset) const {
  int error = 0;
  size_t done = ReadUpTo(fd_, buf, size, offset, &error);
  if (error != 0) {
    errno = error;
    ThrowFileError();
  }
  return done;
}

void Fd::WriteAll(std::string_view bytes, off_t offset) const {
  int error = 0;
  if (offset < 0 ? dos::WriteAll(fd_, bytes, -1, &error) : dos::WriteAllAt(fd_, bytes, offset, &error))
    return;
  errno = error;
  ThrowFileError();
}

std::string Fd::ReadAll(size_t most, off_t sizeAtOpen) const {
  std::string data;
  char buf[65536];
  while (data.size() < most) {
    ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowFileError();
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
    bool shortRead = static_cast<size_t>(n) < sizeof buf;
    // For a file of 100 bytes, one read of 100 is short of the buffer and reaches the size, so the
    // loop ends. With -1 only a read of 0 or the limit ends it.
    if (sizeAtOpen >= 0 && shortRead && data.size() >= static_cast<size_t>(sizeAtOpen)) break;
  }
  return data;
}

void Fd::Truncate(off_t length) const {
  int r;
  do {
    r = ::ftruncate(fd_, length);
  } while (r != 0 && errno == EINTR);
  if (r != 0) ThrowFileError();
}

void Fd::Sync() const {
  int r;
  do {
    r = ::fsync(fd_);
  } while (r != 0 && errno == EINTR);
  if (r != 0) ThrowFileError();
}

}  // namespace dos
