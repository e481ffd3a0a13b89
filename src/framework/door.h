#pragma once
// The three owners of a visit, as main hands them to the routines that need
// more than one of them.
#include "dos/clock.h"
#include "framework/caller_link.h"
#include "framework/screen.h"
#include "framework/session.h"

namespace framework {

// Thrown by the routines that end the program, so that every destructor
// (terminal, line) runs on the way to main.
struct ProgramEnd {
  int ExitCode = 0;
};

struct Door {
  Session& session;
  CallerLink& link;
  Screen& screen;
  dos::Clock& clock;
};

}  // namespace framework
