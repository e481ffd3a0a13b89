#include "viewer/viewer_main.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/descriptor.h"
#include "dos/fd.h"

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

// The viewer's own screen said the quote file could not be opened; standard
// error says where it looked and why.
std::string WhyNoQuotes(const std::string& dataPath) {
  // Only a file that cannot be opened at all has a reason to give here.
  dos::OpenedFile data = dos::OpenRegularFile(dataPath, O_RDONLY | O_NONBLOCK);
  if (data.error == 0 || data.NotRegular() || data.Directory()) return "";
  std::string why = std::strerror(data.error);
  size_t slash = dataPath.rfind('/');
  std::string dir = slash == std::string::npos ? "" : dataPath.substr(0, slash);
  if (dir.empty()) {
    char cwd[4096];
    dir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
  }
  std::string name = slash == std::string::npos ? dataPath : dataPath.substr(slash + 1);
  return "cannot open " + name + " in " + dir + ": " + why;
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
    if (stderrLine && code != 0 && exit.message.empty()) *stderrLine = WhyNoQuotes(v.state.DataPath);
  }
  console.ShowCursor(true);
  console.Flush();
  return code;
}

}  // namespace viewer
