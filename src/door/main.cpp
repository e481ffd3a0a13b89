#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/switchable_console.h"
#include "door/door_main.h"
#include "door/info_options.h"
#include "door/start_check.h"
#include "dos/clock.h"
#include "dos/descriptor.h"
#include "dos/signals.h"
#include "framework/command_line.h"
#include "framework/data_dir.h"
#include "framework/door.h"
#include "framework/environment.h"
#include "framework/error_report.h"
#include "framework/standard_error.h"
#include "framework/text_file.h"

namespace {

// A failure nothing below expected: said where a sysop looks, since the
// door's own screens may be gone by now.
void ReportUnexpected(const std::string& what, const std::string& logPath) {
  framework::TellSysop("unexpected failure: " + what);
  try {
    framework::AppendLine(logPath, framework::ErrorLogLine(0, 0, dos::SystemClock().Now()) + " " + what);
  } catch (...) {
  }
}

// The first signal begins the end; the write-back it leads to must not be
// cut short by the next one (a host sends SIGTERM right after the hang-up).
void InstallHandlersFirst(int, char**, char**) { dos::InstallTerminationHandlers(dos::LaterSignals::kHeld); }

// Before anything else of the door, the C++ runtime's own start-up included:
// a hang-up in the first moments ends the door as cleanly as a later one.
[[gnu::used, gnu::section(".preinit_array")]] void (*const kFirst)(int, char**,
                                                                   char**) = InstallHandlersFirst;

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A bare run in a sysop's shell shows nothing anywhere (no console is
  // named), so it gets the usage; with a console named, the door's own
  // configuration banner shows there.
  const char* consoleName = std::getenv("ORACLUM_CONSOLE");
  // Asked only for a bare run: a door started with its words needs no look.
  bool inAShell = args.empty() && dos::IsTerminal(0) && dos::IsTerminal(1) && !(consoleName && *consoleName);
  if (auto code = door::HandleInfoOptions(args, inAShell)) return *code;
  framework::EnvLookup env = framework::ProcessEnvironment();
  if (!args.empty() && args[0] == "--check") {
    args.erase(args.begin());
    std::string findings;
    int code = door::RunStartCheck(args, env, dos::SystemClock(), findings);
    std::fputs(findings.c_str(), stdout);
    return std::fflush(stdout) == 0 ? code : 1;
  }
  framework::Session session(framework::ParseCommandLine(args, env), env);
  bool named = false;
  std::unique_ptr<console::Console> screen;
  if (session.Command.Local) {
    screen = console::OpenTerminal(0, 1);
  } else if (std::string path = env("ORACLUM_CONSOLE"); !path.empty()) {
    // The caller owns standard input and output; the sysop names a terminal.
    screen = console::OpenTerminalPath(path);
    named = true;
  } else {
    screen = console::NullConsole();
  }
  console::SwitchableConsole con(std::move(screen));
  framework::Screen local(con);
  local.TakeStdioConsole = [&con, named] {
    if (named || !dos::IsTerminal(1)) return false;
    con.Replace(console::OpenTerminal(0, 1));
    return true;
  };
  framework::CallerLink link;
  auto random = dos::MakeRandom();
  framework::Door door{session, link, local, dos::SystemClock()};
  try {
    return door::RunDoor(door, *random);
  } catch (const std::exception& e) {
    ReportUnexpected(e.what(), framework::DataFile(session.Command, "LINTEX.ERR"));
  } catch (...) {
    ReportUnexpected("unknown exception", framework::DataFile(session.Command, "LINTEX.ERR"));
  }
  // The terminals are restored on the way out and the BBS gets its caller
  // back.
  return 0;
}
