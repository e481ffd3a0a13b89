#pragma once
// The quote files are opened for one operation and closed again; these are
// the viewer's open and close, with their on-screen failure messages.
#include <functional>
#include <string>
#include <string_view>

#include "dos/fd.h"
#include "viewer/viewer_state.h"

namespace viewer {

// An open quote file, closed when it goes out of scope, whose close also
// answers for the writes before it.
class QuoteFile {
 public:
  QuoteFile() = default;
  explicit QuoteFile(int fd) : fd_(fd) {}

  bool IsOpen() const { return fd_.valid(); }
  int Fd() const { return fd_.get(); }
  // A failed write shows at the close, as a buffered stream's would.
  void NoteWriteError() { writeFailed_ = true; }
  // False when the close or an earlier write failed.
  bool Close();

 private:
  dos::Fd fd_;
  bool writeFailed_ = false;
};

constexpr int kOpenAttempts = 6;
constexpr double kOpenRetrySeconds = 0.02;

// Calls `tryOpen` until it gives a descriptor; after a failure it pauses and
// tries again only while `accessible` says the file cannot be read and
// written, and at most kOpenAttempts failures in all. Returns the descriptor
// or -1.
int OpenWithRetries(const std::function<int()>& tryOpen, const std::function<bool()>& accessible,
                    const std::function<void()>& pause);

// "<path>: <why>" for an error of dos::OpenRegularFile.
std::string OpenErrorText(const std::string& path, int error);

// Reads `path` (`mode` "rb"). On failure shows "Error opening file <path>"
// and returns a file that is not open.
QuoteFile OpenQuoteFile(Viewer& v, const std::string& path, std::string_view mode);

// The on-screen open failure, for files opened by other means.
void ShowOpenFailure(Viewer& v, const std::string& shownPath);

// The close-failure message, a second's wait and exit code 1 (0 when a key
// ends that second).
[[noreturn]] void CloseFailed(Viewer& v);

// Closes the file; a failure shows its message, waits a second and ends the
// viewer with exit code 1 (0 when a key ends that second).
void CloseQuoteFile(Viewer& v, QuoteFile& file);

}  // namespace viewer
