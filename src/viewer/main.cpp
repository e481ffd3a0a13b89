#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/clock.h"
#include "dos/signals.h"
#include "viewer/viewer_main.h"

int main(int argc, char** argv) {
  dos::InstallTerminationHandlers();
  std::vector<std::string> args(argv, argv + argc);
  std::string failure;
  int code = 1;
  {
    std::unique_ptr<console::Console> console = console::OpenTerminal(0, 1);
    std::unique_ptr<dos::Random> random = dos::MakeRandom();
    try {
      code = viewer::RunViewer(args, *console, dos::SystemClock(), *random);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }  // the console restores the terminal here
  if (!failure.empty()) std::fprintf(stderr, "quoteview: %s\n", failure.c_str());
  return code;
}
