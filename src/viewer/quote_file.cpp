#include "viewer/quote_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "viewer/waits.h"

namespace viewer {

QuoteFile::~QuoteFile() {
  if (fd_ >= 0) ::close(fd_);
}

QuoteFile::QuoteFile(QuoteFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), writeFailed_(other.writeFailed_) {}

QuoteFile& QuoteFile::operator=(QuoteFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    writeFailed_ = other.writeFailed_;
  }
  return *this;
}

bool QuoteFile::Close() {
  if (fd_ < 0) return false;
  // No retry after EINTR: the descriptor is gone either way on Linux.
  bool closed = ::close(std::exchange(fd_, -1)) == 0;
  return closed && !writeFailed_;
}

int OpenWithRetries(const std::function<int()>& tryOpen, const std::function<bool()>& accessible,
                    const std::function<void()>& pause) {
  for (int failures = 0;;) {
    int fd = tryOpen();
    if (fd >= 0) return fd;
    if (++failures >= kOpenAttempts || accessible()) return -1;
    pause();
  }
}

namespace {

int OpenOnce(const std::string& path, bool forWriting) {
  // Only the new index is opened for writing: always a file of its own,
  // never one reached through a link.
  int flags = O_CLOEXEC | O_NOCTTY | (forWriting ? O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW : O_RDONLY);
  int fd;
  do {
    fd = ::open(path.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  // The system opens a directory for reading; a DOS open never does.
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void ShowOpenFailure(Viewer& v, const std::string& shownPath) {
  v.console.Clear();
  v.SetTextColor(15, 4);
  v.console.PutText(2, 1, "Error opening file " + shownPath);
  v.console.PutText(4, 1, " - Exiting program");
  v.console.Write("\r\n");
  v.console.Flush();
}

}  // namespace

QuoteFile OpenQuoteFile(Viewer& v, const std::string& path, std::string_view mode,
                        const std::string& shownPath) {
  bool forWriting = mode.find('w') != std::string_view::npos;
  int fd = OpenWithRetries([&] { return OpenOnce(path, forWriting); },
                           [&] { return ::access(path.c_str(), R_OK | W_OK) == 0; },
                           [&] { v.clock.Sleep(kOpenRetrySeconds); });
  if (fd < 0) ShowOpenFailure(v, shownPath);
  return QuoteFile(fd);
}

QuoteFile OpenQuoteFile(Viewer& v, const std::string& path, std::string_view mode) {
  return OpenQuoteFile(v, path, mode, path);
}

void CloseQuoteFile(Viewer& v, QuoteFile& file) {
  if (!file.Close()) CloseFailed(v);
}

void CloseFailed(Viewer& v) {
  v.console.Clear();
  v.SetTextColor(12, v.textBack);
  v.console.PutText(2, 1, "Error closing file");
  v.console.PutText(4, 1, " - Exiting program");
  v.console.Write("\r\n");
  v.state.DelaySecs = 1;
  WaitOrKey(v);
  EndViewer(1);
}

}  // namespace viewer
