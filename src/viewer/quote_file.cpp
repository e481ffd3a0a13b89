/*
 * Opens and closes quote files for the viewer, riding out brief open failures and showing lasting
 * ones on the screen. OpenQuoteFile goes through OpenWithRetries and after its message returns a
 * QuoteFile that is not open, so callers must test IsOpen. CloseQuoteFile ends the viewer through
 * CloseFailed when the close or an earlier write failed.
 */
#include "viewer/quote_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "dos/descriptor.h"
#include "viewer/waits.h"

namespace viewer {

bool QuoteFile::Close() {
  // A file that is not open counts as a failed close, so CloseQuoteFile on one ends the viewer.
  if (!fd_.valid()) return false;
  // No retry after EINTR: the descriptor is gone either way on Linux.
  bool closed = fd_.Close();
  return closed && !writeFailed_;
}

int OpenWithRetries(const std::function<int()>& tryOpen, const std::function<bool()>& accessible,
                    const std::function<void()>& pause) {
  for (int failures = 0;;) {
    int fd = tryOpen();
    if (fd >= 0) return fd;
    // The sixth failure returns without a pause: five pauses of 0.02 seconds, 0.1 second in all.
    if (++failures >= kOpenAttempts || accessible()) return -1;
    pause();
  }
}

std::string OpenErrorText(const std::string& path, int error) {
  return path + ": " + dos::OpenErrorText(error);
}

void ShowOpenFailure(Viewer& v, const std::string& shownPath) {
  v.console.Clear();
  v.SetTextColor(15, 4);
  v.console.PutText(2, 1, "Error opening file " + shownPath);
  v.console.PutText(4, 1, " - Exiting program");
  v.console.Write("\r\n");
  v.console.Flush();
}

QuoteFile OpenQuoteFile(Viewer& v, const std::string& path, std::string_view) {
  bool refused = false;  // not a regular file: no second try
  int fd = OpenWithRetries(
      [&] {
        dos::OpenedFile opened = dos::OpenRegularFile(path, O_RDONLY);
        // Set before the access test below runs, which then answers true only to stop the retries.
        refused = opened.NotRegular() || opened.Directory();
        return opened.fd.Release();
      },
      [&] { return refused || ::access(path.c_str(), R_OK | W_OK) == 0; },
      [&] { v.clock.Sleep(kOpenRetrySeconds); });
  if (fd < 0) ShowOpenFailure(v, path);
  return QuoteFile(fd);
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
  // The sysop's own delay can be overwritten, as nothing returns from here.
  v.state.DelaySecs = 1;
  WaitOrKey(v);
  EndViewer(1);
}

}  // namespace viewer
