#include "viewer/viewer_main.h"

#include <sys/stat.h>

#include "quotedb/quote_index.h"
#include "viewer/options.h"
#include "viewer/quote_read.h"
#include "viewer/quote_window.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

void ShowQuotes(Viewer& v) {
  do {
    ReadChosenQuote(v);
    ShowQuoteWindow(v);
    WaitOrKey(v);
  } while (v.state.Repeat);
  EndViewer(0);
}

}  // namespace

void LocateDataFiles(ViewerState& s, const std::string& programPath) {
  size_t slash = programPath.rfind('/');
  std::string dir = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
  // An installed viewer started by its full path (from a script or cron)
  // works on the files of the directory it is run in.
  struct stat info;
  if (!dir.empty() && ::stat((dir + quotedb::kDataName).c_str(), &info) != 0) dir.clear();
  s.DataPath = dir + quotedb::kDataName;
  s.PointerPath = dir + quotedb::kPointerName;
}

int RunViewer(const std::vector<std::string>& args, console::Console& console, dos::Clock& clock,
              dos::Random& random, std::string* stderrLine) {
  Viewer v(console, clock, random);
  int code = 0;
  try {
    console.ShowCursor(false);
    LocateDataFiles(v.state, args.empty() ? std::string() : args[0]);
    v.state.EntryCount = CountPointerEntries(v);
    ParseOptions(v, args);
    random.Seed(static_cast<double>(CalendarSeconds(clock.Now())));
    ShowQuotes(v);
  } catch (const ViewerExit& exit) {
    code = exit.code;
    if (stderrLine) *stderrLine = exit.message;
  }
  console.ShowCursor(true);
  console.Flush();
  return code;
}

}  // namespace viewer
