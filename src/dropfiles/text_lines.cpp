#include "dropfiles/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dos/fd.h"
#include "dos/run_error.h"
#include "dropfiles/conversions.h"

namespace dropfiles {
namespace {

std::string Slurp(const std::string& path) {
  dos::Fd fd = dos::Fd::Open(path, O_RDONLY);
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) throw dos::RunError(dos::kPathFileAccessError);
  // Drop and configuration files are small; a device that never ends is
  // read no further than this.
  constexpr size_t kMostRead = 4 << 20;
  return fd.ReadAll(kMostRead);
}

}  // namespace

TextLines ReadTextLines(const std::string& path, size_t maxLines, bool trim) {
  std::string data = Slurp(path);
  // DOS programs end a text file with Ctrl-Z; nothing after it is text.
  if (size_t eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
  TextLines out;
  bool endSeen = false;
  size_t i = 0;
  while (i < data.size() && out.Lines.size() < maxLines) {
    size_t e = data.find_first_of("\r\n", i);
    std::string line = data.substr(i, e == std::string::npos ? std::string::npos : e - i);
    out.Lines.push_back(trim ? Trimmed(line) : line);
    if (e == std::string::npos) break;
    size_t endLen = (data[e] == '\r' && e + 1 < data.size() && data[e + 1] == '\n') ? 2 : 1;
    if (!endSeen) {
      out.LineEnd = data.substr(e, endLen);
      endSeen = true;
    }
    i = e + endLen;
  }
  return out;
}

const std::string& Slot(const std::vector<std::string>& lines, size_t i) {
  static const std::string kEmpty;
  return (i >= 1 && i <= lines.size()) ? lines[i - 1] : kEmpty;
}

void ReplaceFile(const std::string& givenPath, const std::string& bytes) {
  // A drop file reached through a link is replaced where it really is, so
  // the BBS reads what the door wrote.
  char* resolved = ::realpath(givenPath.c_str(), nullptr);
  std::string path = resolved ? resolved : givenPath;
  std::free(resolved);
  struct stat st {};
  bool existed = ::stat(path.c_str(), &st) == 0;
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  dos::Fd fd = dos::Fd::Open(tmp, O_WRONLY | O_CREAT | O_TRUNC,
                             existed ? static_cast<mode_t>(st.st_mode & 07777) : 0644);
  try {
    fd.WriteAll(bytes);
    if (existed) {
      if (::fchmod(fd.get(), st.st_mode & 07777) != 0) { /* keep the default mode */ }
      if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) { /* only root may give files away */ }
    }
    if (::fsync(fd.get()) != 0 && errno != EINVAL) dos::ThrowFileError();
  } catch (...) {
    fd.Close();
    ::unlink(tmp.c_str());
    throw;
  }
  fd.Close();
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    errno = err;
    dos::ThrowFileError();
  }
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    const std::string& lineEnd) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + lineEnd;
  ReplaceFile(path, bytes);
}

int16_t LogonMinuteOf(const std::string& t) {
  std::string last = t.size() >= 2 ? t.substr(t.size() - 2) : t;
  return RoundToInt(std::nearbyint(NumberOf(t.substr(0, 2)) * 60) + NumberOf(last));
}

std::string CurrentHourMinute(dos::Clock& clock) { return dos::HourMinute(clock.Now()); }

void ReadDropFile(const std::string& path, int location) {
  // The file probe, without its 79-character limit: BBS paths on Linux run long.
  dos::Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  bool readable = fd.valid() && ::fstat(fd.get(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (!readable) throw DropFileMissing(location, path);
}

}  // namespace dropfiles
