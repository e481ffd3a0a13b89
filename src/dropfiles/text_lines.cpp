#include "dropfiles/text_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "dos/basic_text.h"
#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/replace_file.h"
#include "dos/run_error.h"
#include "dos/signals.h"
#include "dropfiles/drop_context.h"

namespace dropfiles {
namespace {

// Drop and configuration files are small; one that grows while it is read
// is read no further than this.
constexpr size_t kMostRead = 4 << 20;

std::string Slurp(const std::string& path) {
  off_t size = 0;
  // Only read here, and a regular file: O_NONBLOCK means nothing to it.
  dos::Fd fd = dos::Fd::OpenRegular(path, O_RDONLY | O_NONBLOCK, &size);
  return fd.ReadAll(kMostRead, size);
}

TextLines SplitLines(std::string data, size_t maxLines, bool trim) {
  // DOS programs end a text file with Ctrl-Z; nothing after it is text.
  if (size_t eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
  TextLines out;
  bool endSeen = false;
  size_t i = 0;
  while (i < data.size() && out.Lines.size() < maxLines) {
    size_t e = data.find_first_of("\r\n", i);
    std::string line = data.substr(i, e == std::string::npos ? std::string::npos : e - i);
    out.Lines.push_back(trim ? dos::Trimmed(line) : line);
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

// The file probe, without its 79-character limit: BBS paths on Linux run long.
// Not waiting for a FIFO's other end; a directory is absent as for the DOS
// probe, anything else that is not a regular file error 75.
dos::Fd ProbeDropFile(const std::string& path, int location, struct stat& st) {
  // Read here only, and a regular file: O_NONBLOCK means nothing to it.
  dos::OpenedFile f = dos::OpenRegularFile(path, O_RDONLY | O_NONBLOCK);
  if (f.NotRegular()) throw dos::RunError(dos::kPathFileAccessError, location);
  if (f.error != 0) throw DropFileMissing(location, path);
  st = f.st;
  return std::move(f.fd);
}

}  // namespace

TextLines ReadTextLines(const std::string& path, size_t maxLines, bool trim) {
  return SplitLines(Slurp(path), maxLines, trim);
}

TextLines ReadDropTextLines(const std::string& path, int location, size_t maxLines, bool trim) {
  struct stat st {};
  dos::Fd fd = ProbeDropFile(path, location, st);
  return SplitLines(fd.ReadAll(kMostRead, st.st_size), maxLines, trim);
}

const std::string& Slot(const std::vector<std::string>& lines, size_t i) {
  static const std::string kEmpty;
  return (i >= 1 && i <= lines.size()) ? lines[i - 1] : kEmpty;
}

namespace {

// Written, cut to length and synced through a descriptor of the file itself.
void RewriteOpenFile(const dos::Fd& fd, const std::string& bytes) {
  dos::TerminationSignalsBlocked whole;
  fd.WriteAll(bytes, 0);
  fd.Truncate(static_cast<off_t>(bytes.size()));
  fd.Sync();
}

dos::Fd OpenPinned(const dos::PinnedFile& pin, int flags, struct stat* seen = nullptr) {
  std::string why;
  dos::Fd fd = pin.OpenSame(flags, why, seen);
  if (!fd.valid() && why.empty()) dos::ThrowFileError();
  if (!fd.valid()) throw DropFileChanged{pin.Path(), why};
  return fd;
}

}  // namespace

void ReplaceFile(const dos::PinnedFile& pin, const std::string& bytes) {
  // Only for its identity and its attributes: left as opened (O_NONBLOCK).
  struct stat st {};
  dos::Fd old = OpenPinned(pin, O_RDONLY | O_NONBLOCK, &st);
  dos::FileLookAndAttributes keep{{static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid}, old.get()};
  if (st.st_nlink == 1 && pin.DirReadable() && dos::ReplaceWholeFileAt(pin.DirFd(), pin.Name(), bytes, keep))
    return;
  if (pin.DirReadable()) dos::RemoveStaleTemporaries(pin.DirFd(), pin.Name());
  RewriteOpenFile(OpenPinned(pin, O_WRONLY), bytes);
}

void ReplaceFile(const std::string& givenPath, const std::string& bytes) {
  // A drop file reached through a link is replaced where it really is, so
  // the BBS reads what the door wrote.
  if (auto pin = dos::PinnedFile::Pin(givenPath)) return ReplaceFile(*pin, bytes);
  char* resolved = ::realpath(givenPath.c_str(), nullptr);
  std::string path = resolved ? resolved : givenPath;
  std::free(resolved);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) dos::ThrowFileError();
    // Not there: made afresh.
    if (!dos::ReplaceWholeFile(path, bytes, nullptr)) throw dos::RunError(dos::kPermissionDenied);
    return;
  }
  throw dos::RunError(dos::kPathFileAccessError);
}

void WriteTextLines(const DropContext& dc, const std::vector<std::string>& lines,
                    const std::string& lineEnd) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + lineEnd;
  if (dc.pin)
    ReplaceFile(*dc.pin, bytes);
  else
    ReplaceFile(dc.path, bytes);
}

void WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    const std::string& lineEnd) {
  std::string bytes;
  for (const auto& l : lines) bytes += l + lineEnd;
  ReplaceFile(path, bytes);
}

int16_t LogonMinuteOf(const std::string& t) {
  std::string last = t.size() >= 2 ? t.substr(t.size() - 2) : t;
  return dos::RoundToInt(std::nearbyint(dos::NumberOf(t.substr(0, 2)) * 60) + dos::NumberOf(last));
}

std::string CurrentHourMinute(dos::Clock& clock) { return dos::HourMinute(clock.Now()); }

void ReadDropFile(const std::string& path, int location) {
  struct stat st {};
  ProbeDropFile(path, location, st);
}

}  // namespace dropfiles
