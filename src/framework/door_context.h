#pragma once
// The framework's process-wide state in one object that main owns and hands
// down, so that a test can build a fresh one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/clock.h"
#include "dropfiles/caller_record.h"
#include "dropfiles/drop_context.h"
#include "serial/line.h"

namespace framework {

// Thrown by the routines that end the program, so that every destructor
// (terminal, line) runs on the way to main.
struct ProgramEnd {
  int ExitCode = 0;
};

using EnvLookup = std::function<std::string(const std::string&)>;
EnvLookup ProcessEnvironment();

struct DoorContext {
  DoorContext(console::Console& con, dos::Clock& clk, dos::Random& rnd,
              std::vector<std::string> args, EnvLookup env = ProcessEnvironment())
      : Console(con), Clock(clk), Random(rnd), Args(std::move(args)), GetEnv(std::move(env)),
        Line(serial::ClosedLine()) {}

  dropfiles::CallerRecord CallerRecord;
  dropfiles::Carried Carried;      // what the drop file's writer needs back
  std::string DropFileOpenPath;    // the drop file as the configuration names it
  std::vector<std::string> ConfigLines;
  int Door32Handle = -1;           // the socket a DOOR32.SYS names, -1 when none
  // Makes the terminal on standard input and output the local console, for a
  // run the drop file calls local; false when there is none to take.
  std::function<bool()> TakeStdioConsole = [] { return false; };

  int CursorRow = 1;  // 1..23
  int CursorCol = 1;  // 1..80
  std::string InputText;

  std::string CmdLine;
  int IrqNumber = 0;
  int FossilMode = 0;
  int FossilStatus = 0;

  console::Console& Console;
  dos::Clock& Clock;
  dos::Random& Random;
  std::vector<std::string> Args;  // the command-line words as the program got them
  EnvLookup GetEnv;

  std::unique_ptr<serial::Line> Line;
  bool LineOpen = false;
  bool CarrierEventArmed = false;
  bool CarrierEventPending = false;
  bool HandlingCarrierLoss = false;
};

}  // namespace framework
