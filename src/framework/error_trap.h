#pragma once
// The error trap of each module of the door: it catches the run-time errors
// of the code it guards and hands them to the one error report. The report
// ends the program by throwing ProgramEnd, which no trap catches, so an error
// is reported once, by the innermost trap around it.
#include <new>
#include <utility>

#include "dos/run_error.h"
#include "framework/door_context.h"

namespace framework {

enum class TrapModule {
  kDoorMain,  // the door's own main module
  kLintex,    // the framework's core: start-up, key input, carrier loss, exit
  kDisplay,   // output, status bar
  kGetSys,    // the drop-file readers
  kPutSys,    // the drop-file writers
};

// What the trap of `module` does with an error: the core's trap clears the
// local screen first; then the error report.
[[noreturn]] void TrapReport(DoorContext& ctx, TrapModule module, int ErrNum, int ErrLine);

// Runs body() under the trap of `module`, returning what it returns.
template <class F>
decltype(auto) Trapped(DoorContext& ctx, TrapModule module, F&& body) {
  try {
    return std::forward<F>(body)();
  } catch (const dos::RunError& e) {
    TrapReport(ctx, module, e.ErrNum, e.ErrLine);
  } catch (const std::bad_alloc&) {
    TrapReport(ctx, module, dos::kOutOfMemory, 0);
  }
}

}  // namespace framework
