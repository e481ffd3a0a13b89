#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "door/door_main.h"
#include "dos/clock.h"
#include "dos/signals.h"
#include "framework/door_exit.h"

int main(int argc, char** argv) {
  dos::InstallTerminationHandlers();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::unique_ptr<console::Console> con;
  if (framework::HasWord(args, "LOCAL")) {
    con = console::OpenTerminal(0, 1);
  } else if (const char* path = std::getenv("ORACLUM_CONSOLE"); path && *path) {
    // The caller owns standard input and output; the sysop names a terminal.
    con = console::OpenTerminalPath(path);
  } else {
    con = console::NullConsole();
  }
  auto random = dos::MakeRandom();
  framework::DoorContext ctx(*con, dos::SystemClock(), *random, args);
  return door::RunDoor(ctx);
}
