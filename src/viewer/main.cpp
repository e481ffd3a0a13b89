#include <unistd.h>
#include <algorithm>
#include <cctype>

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "dos/clock.h"
#include "dos/signals.h"
#include "viewer/long_options.h"
#include "viewer/viewer_main.h"

int main(int argc, char** argv) {
  dos::InstallTerminationHandlers();
  std::vector<std::string> args(argv, argv + argc);
  // -h is how most programs are asked for their usage; the DOS options keep
  // /? for the help screen.
  if (args.size() == 2 && args[1] == "-h") args[1] = "--help";
  // The long options are for scripts: no terminal is opened, and the file
  // names stay the bytes they are.
  if (viewer::IsLongOptionCommand(args)) {
    try {
      return viewer::RunLongCommand(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quoteview: %s\n", e.what());
      return 1;
    }
  }
  // Options are shown as typed: in a UTF-8 locale they arrive as UTF-8, and
  // the screen speaks CP437. The program's own path stays as it is.
  if (console::LocaleEncoding() == console::Encoding::kUtf8) {
    for (size_t i = 1; i < args.size(); ++i) args[i] = console::Cp437FromUtf8(args[i]);
  }
  // The viewer's windows need a terminal; from a script or cron only the
  // long options and /P (a rebuild that then ends) work, and saying so beats
  // a silent wait.
  bool rebuildAsked = std::any_of(args.begin() + 1, args.end(), [](const std::string& a) {
    return a.size() >= 2 && std::toupper(static_cast<unsigned char>(a[1])) == 'P';
  });
  if (!::isatty(1) && !rebuildAsked) {
    std::fputs(
        "quoteview: standard output is not a terminal: the viewer shows its quotes on one "
        "(quoteview --rebuild and --import run without)\n",
        stderr);
    return 1;
  }
  std::string failure;
  int code = 1;
  {
    std::unique_ptr<console::Console> console = console::OpenTerminal(0, 1);
    std::unique_ptr<dos::Random> random = dos::MakeRandom();
    try {
      code = viewer::RunViewer(args, *console, dos::SystemClock(), *random, &failure);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }  // the console restores the terminal here
  if (!failure.empty()) std::fprintf(stderr, "quoteview: %s\n", failure.c_str());
  return code;
}
