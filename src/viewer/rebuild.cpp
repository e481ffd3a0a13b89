#include "viewer/rebuild.h"

#include <unistd.h>

#include <cstdint>
#include <limits>

#include "dos/signals.h"
#include "viewer/box_text.h"
#include "viewer/index_stream.h"
#include "viewer/quote_file.h"
#include "viewer/quote_window.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

constexpr int kCounterRow = 5;
constexpr int kParkRow = 10;
constexpr char kEsc[] = "\x1b";

// The new index under a name of its own until it is complete; removed unless
// it was put in place.
class PendingIndex {
 public:
  explicit PendingIndex(const std::string& finalPath)
      : finalPath_(finalPath), path_(finalPath + "." + std::to_string(::getpid()) + ".tmp") {
    ::unlink(path_.c_str());  // a stale file, or a link planted under the name
  }
  ~PendingIndex() {
    if (!committed_) ::unlink(path_.c_str());
  }
  PendingIndex(const PendingIndex&) = delete;
  PendingIndex& operator=(const PendingIndex&) = delete;

  const std::string& Path() const { return path_; }
  bool Commit() {
    committed_ = ::rename(path_.c_str(), finalPath_.c_str()) == 0;
    return committed_;
  }

 private:
  std::string finalPath_;
  std::string path_;
  bool committed_ = false;
};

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

}  // namespace

std::string ProgressTitleRow() {
  return std::string(" ") + kTopLeft + Rule(2) + " Your Quote of the Day " + Rule(36) +
         " Version " + Rule(6) + kTopRight + " ";
}

std::string ProgressNoticeRow() {
  return BoxRow(std::string(17, ' ') + "Pointer file ERROR " + kHorizontal +
                " Rebuilding QUOTE.PTR" + std::string(18, ' '));
}

std::string ProgressAbortRow() {
  return BoxRow(std::string(26, ' ') + "(Press <Esc> to abort.)" + std::string(27, ' '));
}

void RebuildPointerFile(Viewer& v) {
  uint32_t scanCount = 0;
  DrawProgressWindow(v);

  QuoteFile data = OpenQuoteFile(v, v.state.DataPath, "rb");
  if (!data.IsOpen()) EndViewer(1);
  PendingIndex pending(v.state.PointerPath);
  QuoteFile pointer = OpenQuoteFile(v, pending.Path(), "wb", v.state.PointerPath);
  if (!pointer.IsOpen()) EndViewer(1);

  LineScanner scanner(data.Fd());
  IndexWriter writer(pointer.Fd());
  ProgressCounter counter(v);
  writer.Put(0);
  for (;;) {
    bool lineEnded = scanner.ScanLine();
    ++scanCount;
    if (scanCount % 10 == 0) {
      if (AbortRequested(v)) lineEnded = false;
      counter.Tick(scanCount);
    }
    if (!lineEnded) break;
    // Offsets past 2 GiB wrap, as the signed 32-bit entries of the format do.
    writer.Put(static_cast<int32_t>(scanner.Position()));
  }
  counter.Show(scanCount);

  if (!writer.Flush()) pointer.NoteWriteError();
  CloseQuoteFile(v, pointer);
  if (!pending.Commit()) CloseFailed(v);
  CloseQuoteFile(v, data);

  bool key = WaitForKeyOrDelay(v, v.state.DelaySecs);
  v.console.GotoXY(kParkRow, 1);
  if (key) {
    DiscardKey(v);
    EndViewer(0);
  }
}

}  // namespace viewer
