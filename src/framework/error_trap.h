#pragma once
// The error trap of each module of the door: it catches the run-time errors
// of the code it guards and hands them, with its module, to the end of the
// visit (RunVisit), which shows the one error report. No trap catches what
// another trap threw, so an error is reported once, as the innermost trap
// around it saw it.
#include <new>
#include <utility>

#include "dos/run_error.h"

namespace framework {

enum class TrapModule {
  kDoorMain,  // the door's own main module
  kLintex,    // the framework's core: start-up, key input, carrier loss, exit
  kDisplay,   // output, status bar
  kGetSys,    // the drop-file readers
  kPutSys,    // the drop-file writers
};

// A run-time error on its way to the error report.
struct TrappedError {
  TrapModule Module;
  int ErrNum;
  int ErrLine;
};

// Runs body() under the trap of `module`, returning what it returns.
template <class F>
decltype(auto) Trapped(TrapModule module, F&& body) {
  try {
    return std::forward<F>(body)();
  } catch (const dos::RunError& e) {
    throw TrappedError{module, e.ErrNum, e.ErrLine};
  } catch (const std::bad_alloc&) {
    throw TrappedError{module, dos::kOutOfMemory, 0};
  }
}

}  // namespace framework
