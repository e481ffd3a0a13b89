#pragma once
// A program's system calls as strace -f lists them, for the benchmark's
// report.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_program.h"

namespace bench {

bool CanTrace();

// One line per system call of the run that `drive` leads in a
// pseudo-terminal (exits and signals left out).
std::vector<std::string> TraceCalls(vt::RunOptions options,
                                    const std::function<void(vt::PtyProgram&)>& drive);

// The calls up to the first that carries `text`, that one counted; all of
// them when none does.
int CallsUpTo(const std::vector<std::string>& calls, std::string_view text);
int CallsOf(const std::vector<std::string>& calls, std::string_view name);

}  // namespace bench
