#include "dos/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "dos/run_error.h"

namespace dos {

Fd& Fd::operator=(Fd&& other) noexcept {
  if (this != &other) {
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
  // O_NONBLOCK: opening a FIFO would otherwise wait for its other end; on a
  // regular file it means nothing, and it is taken off again unless asked for.
  int raw = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  // ENXIO: a FIFO that nobody reads, opened for writing.
  if (raw < 0 && errno == ENXIO) throw RunError(kPathFileAccessError);
  if (raw < 0) ThrowFileError();
  Fd fd(raw);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) ThrowFileError();
  if (!S_ISREG(st.st_mode)) throw RunError(kPathFileAccessError);
  if ((flags & O_NONBLOCK) == 0) {
    int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
  }
  if (size) *size = st.st_size;
  return fd;
}

int Fd::Release() { return std::exchange(fd_, -1); }

void Fd::Close() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

size_t ReadUpTo(int fd, char* buf, size_t size, off_t offset, int* error) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, buf + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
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
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = offset < 0 ? ::write(fd_, bytes.data() + done, bytes.size() - done)
                           : ::pwrite(fd_, bytes.data() + done, bytes.size() - done,
                                      offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ThrowFileError();
    done += static_cast<size_t>(n);
  }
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
