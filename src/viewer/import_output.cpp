#include "viewer/import_output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "viewer/index_stream.h"

namespace viewer {
namespace {

constexpr size_t kWriteBufferBytes = 64 * 1024;

}  // namespace

bool WriteAt(int fd, const char* data, size_t size, int64_t offset) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
    offset += n;
  }
  return true;
}

bool CopyStart(int from, int to, int64_t size) {
  loff_t in = 0, out = 0;
  while (in < size) {
    ssize_t n = ::copy_file_range(from, &in, to, &out, static_cast<size_t>(size - in), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) continue;
    if (n == 0) return false;
    // Across file systems or kernels without it: read and write.
    char buffer[64 * 1024];
    while (in < size) {
      ssize_t got = ::pread(from, buffer, std::min<int64_t>(sizeof buffer, size - in), in);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || !WriteAt(to, buffer, static_cast<size_t>(got), out)) return false;
      in += got;
      out += got;
    }
  }
  return true;
}

bool DataWriter::Add(std::string_view bytes) {
  if (flushed_ + static_cast<int64_t>(buffer_.size() + bytes.size()) > kLargestDataBytes) {
    tooLarge = true;
    return false;
  }
  buffer_ += bytes;
  return buffer_.size() < kWriteBufferBytes || Flush();
}

bool DataWriter::Flush() {
  if (!failed && !WriteAt(fd_, buffer_.data(), buffer_.size(), flushed_)) failed = true;
  flushed_ += static_cast<int64_t>(buffer_.size());
  buffer_.clear();
  return !failed;
}

}  // namespace viewer
