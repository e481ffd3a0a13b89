#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/switchable_console.h"
#include "door/door_main.h"
#include "door/info_options.h"
#include "dos/clock.h"
#include "dos/signals.h"
#include "framework/door_exit.h"

int main(int argc, char** argv) {
  dos::InstallTerminationHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  // A bare run in a sysop's shell shows nothing anywhere (no console is
  // named), so it gets the usage; with a console named, the door's own
  // configuration banner shows there.
  const char* consoleName = std::getenv("ORACLUM_CONSOLE");
  bool inAShell = ::isatty(0) && ::isatty(1) && !(consoleName && *consoleName);
  if (auto code = door::HandleInfoOptions(args, inAShell)) return *code;
  bool named = false;
  std::unique_ptr<console::Console> screen;
  if (framework::HasWord(args, "LOCAL")) {
    screen = console::OpenTerminal(0, 1);
  } else if (const char* path = std::getenv("ORACLUM_CONSOLE"); path && *path) {
    // The caller owns standard input and output; the sysop names a terminal.
    screen = console::OpenTerminalPath(path);
    named = true;
  } else {
    screen = console::NullConsole();
  }
  console::SwitchableConsole con(std::move(screen));
  auto random = dos::MakeRandom();
  framework::DoorContext ctx(con, dos::SystemClock(), *random, args);
  ctx.TakeStdioConsole = [&con, named] {
    if (named || !::isatty(1)) return false;
    con.Replace(console::OpenTerminal(0, 1));
    return true;
  };
  try {
    return door::RunDoor(ctx);
  } catch (...) {
    // Whatever it was, the terminals are restored on the way out and the
    // BBS gets its caller back.
    return 0;
  }
}
