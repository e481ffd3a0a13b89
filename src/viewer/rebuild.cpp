#include "viewer/rebuild.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "dos/replace_file.h"
#include "dos/signals.h"
#include "quotedb/index_rebuild.h"
#include "quotedb/index_stream.h"
#include "quotedb/pair_commit.h"
#include "quotedb/quote_lock.h"
#include "viewer/box_text.h"
#include "viewer/quote_file.h"
#include "viewer/quote_window.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

constexpr int kCounterRow = 5;
constexpr int kParkRow = 10;
constexpr char kEsc[] = "\x1b";

// Redraws at most every kCounterRedrawSeconds; the clock is read only every
// kTicksPerClockRead key checks, as it costs more than the scan of a line.
class ProgressCounter {
 public:
  explicit ProgressCounter(Viewer& v) : v_(v) {}

  void Tick(uint32_t scanCount) {
    if (--ticksToClock_ > 0) return;
    ticksToClock_ = kTicksPerClockRead;
    double now = v_.clock.Monotonic();
    if (now - lastShown_ < kCounterRedrawSeconds) return;
    lastShown_ = now;
    Show(scanCount);
  }

  void Show(uint32_t scanCount) {
    std::string digits = std::to_string(scanCount);
    v_.SetTextColor(11, v_.state.BackColor);
    v_.console.PutText(kCounterRow, 40 - static_cast<int>(digits.size() + 11) / 2,
                       "  Quote #" + digits + "  ");
    v_.console.GotoXY(kParkRow, 1);
    v_.console.Flush();
  }

 private:
  static constexpr int kTicksPerClockRead = 32;

  Viewer& v_;
  int ticksToClock_ = 1;  // the first count is shown at once
  double lastShown_ = -std::numeric_limits<double>::infinity();
};

void DrawProgressWindow(Viewer& v) {
  console::Console& con = v.console;
  con.ShowCursor(false);
  v.SetTextColor(7, 0);
  con.Clear();
  v.SetTextColor(v.state.ForeColor, v.state.BackColor);
  con.PutText(2, 1, ProgressTitleRow());
  con.PutText(2, 73, v.state.VersionText + " ");
  con.PutText(3, 1, EmptyBoxRow());
  con.PutText(4, 1, ProgressNoticeRow());
  con.PutText(5, 1, EmptyBoxRow());
  con.PutText(6, 1, EmptyBoxRow());
  con.PutText(7, 1, ProgressAbortRow());
  con.PutText(8, 1, BottomRow());
  con.GotoXY(kParkRow, 1);
  con.Flush();
}

// The key check of every tenth scan: a waiting key is consumed; Esc, or a
// termination signal, ends the scan.
bool AbortRequested(Viewer& v) {
  bool esc = v.console.KeyWaiting() && v.console.ReadKey() == kEsc;
  return esc || dos::PendingSignal() != 0;
}

[[noreturn]] void DataTooLarge(Viewer& v, int64_t size) {
  v.console.Clear();
  v.SetTextColor(15, 4);
  v.console.PutText(2, 1, "QUOTE.DAT is too large: " + std::to_string(size) + " bytes");
  v.console.PutText(4, 1, " - Exiting program");
  v.console.Write("\r\n");
  EndViewer(1, quotedb::TooLargeMessage(v.state.DataPath, size));
}

}  // namespace

std::string ProgressTitleRow() {
  return std::string(" ") + kTopLeft + Rule(2) + " Your Quote of the Day " + Rule(36) + " Version " +
         Rule(6) + kTopRight + " ";
}

std::string ProgressNoticeRow() {
  return BoxRow(std::string(17, ' ') + "Pointer file ERROR " + kHorizontal + " Rebuilding QUOTE.PTR" +
                std::string(18, ' '));
}

std::string ProgressAbortRow() {
  return BoxRow(std::string(26, ' ') + "(Press <Esc> to abort.)" + std::string(27, ' '));
}

namespace {

// The scan and the new index in its place, while no other writer runs.
void ReplaceIndex(Viewer& v) {
  const ViewerState& s = v.state;
  quotedb::WriterLock lock(s.DataPath, quotedb::kDefaultWriterWaitSeconds, v.clock);
  if (!lock.Ok()) EndViewer(1, quotedb::LockFailure(lock, s.PointerPath + " kept"));
  // A killed import's copy of QUOTE.DAT goes as the index's own would.
  dos::RemoveStaleTemporaries(quotedb::RealQuotePath(s.DataPath));
  QuoteFile data = OpenQuoteFile(v, s.DataPath, "rb");
  if (!data.IsOpen()) EndViewer(1);
  struct stat info {};
  if (fstat(data.Fd(), &info) == 0 && info.st_size > quotedb::kLargestDataBytes)
    DataTooLarge(v, info.st_size);
  std::string pointerTarget = quotedb::RealQuotePath(s.PointerPath);
  std::unique_ptr<dos::FileReplacement> pointer;
  int fd = OpenWithRetries(
      [&] {
        int error = 0;
        pointer = dos::FileReplacement::Begin(pointerTarget, error);
        return pointer ? pointer->Fd() : -1;
      },
      [&] { return ::access(s.PointerPath.c_str(), R_OK | W_OK) == 0; },
      [&] { v.clock.Sleep(kOpenRetrySeconds); });
  if (fd < 0) {
    ShowOpenFailure(v, s.PointerPath);
    EndViewer(1);
  }

  quotedb::LineScanner scanner(data.Fd());
  quotedb::IndexWriter writer(fd);
  ProgressCounter counter(v);
  quotedb::ScanOutcome outcome = quotedb::ScanIntoIndex(scanner, writer, [&](uint32_t scanCount) {
    bool stop = AbortRequested(v);
    counter.Tick(scanCount);
    return stop;
  });
  // Esc keeps what was scanned; a termination request keeps the old index.
  if (dos::PendingSignal() != 0) {
    EndViewer(kSignalExitCode, "interrupted; " + s.PointerPath + " kept");
  }
  // A file that grew past the limit during the scan; the old index stays.
  if (outcome.tooLarge) DataTooLarge(v, scanner.Position());
  counter.Show(outcome.scanCount);

  std::string error;
  bool partly = false;
  if (outcome.writeFailed ||
      !quotedb::CommitQuoteFiles(lock, {{pointerTarget, pointer.get()}}, error, partly)) {
    if (lock.outcome() != quotedb::WriterLock::Outcome::kTaken &&
        lock.outcome() != quotedb::WriterLock::Outcome::kUnlocked)
      EndViewer(1, quotedb::LockFailure(lock, s.PointerPath + " kept"));
    CloseFailed(v);
  }
  pointer.reset();
  CloseQuoteFile(v, data);
}

}  // namespace

void RebuildPointerFile(Viewer& v) {
  DrawProgressWindow(v);
  ReplaceIndex(v);

  bool key = WaitForKeyOrDelay(v, v.state.DelaySecs);
  v.console.GotoXY(kParkRow, 1);
  if (key) {
    DiscardKey(v);
    EndViewer(0);
  }
}

}  // namespace viewer
