#include "dropfiles/pcboard_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/run_error.h"
#include "dropfiles/conversions.h"

namespace dropfiles {
namespace {

// Closes the descriptor on every way out.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

Fd OpenFile(const std::string& path, int flags) {
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) dos::ThrowFileError();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw dos::RunError(dos::kPathFileAccessError);
  }
  return Fd(fd);
}

}  // namespace

std::string ReadRecord(const std::string& path, int64_t offset, size_t length) {
  Fd fd = OpenFile(path, O_RDONLY);
  std::string bytes(length, '\0');
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::pread(fd.get(), bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) dos::ThrowFileError();
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

int64_t FileLength(const std::string& path) {
  Fd fd = OpenFile(path, O_RDONLY);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) dos::ThrowFileError();
  return st.st_size;
}

void WriteRecordInPlace(const std::string& path, int64_t offset, const std::string& bytes) {
  if (bytes.empty()) return;
  Fd fd = OpenFile(path, O_WRONLY);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd.get(), bytes.data() + done, bytes.size() - done,
                         static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) dos::ThrowFileError();
    done += static_cast<size_t>(n);
  }
}

RecordFields::RecordFields(const std::string& asRead, size_t layoutLength)
    : bytes_(asRead.substr(0, layoutLength)), readLength_(bytes_.size()) {
  bytes_.resize(layoutLength, '\0');
}

std::string RecordFields::Text(size_t offset, size_t width) const {
  if (offset >= readLength_) return std::string();
  return bytes_.substr(offset, std::min(width, readLength_ - offset));
}

int16_t RecordFields::Int(size_t offset) const {
  return ReadInt16(reinterpret_cast<const unsigned char*>(bytes_.data() + offset));
}

unsigned char RecordFields::Byte(size_t offset) const { return static_cast<unsigned char>(bytes_[offset]); }

void RecordFields::PutText(size_t offset, size_t width, std::string_view text) {
  bytes_.replace(offset, width, FixedField(text, width));
}

void RecordFields::PutInt(size_t offset, int16_t value) {
  WriteInt16(value, reinterpret_cast<unsigned char*>(bytes_.data() + offset));
}

void RecordFields::PutByte(size_t offset, unsigned char code) { bytes_[offset] = static_cast<char>(code); }

std::string NulFreeTrimmed(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\0') c = ' ';
  }
  return Trimmed(out);
}

int16_t Low16(int64_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF)); }

}  // namespace dropfiles
