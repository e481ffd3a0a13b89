/*
 * Runs a program under strace in a pseudo-terminal and turns the trace file into a list of lines,
 * which the counting functions then search by text or by call name. CanTrace is the question to
 * ask first, since TraceCalls starts strace from the same fixed path without checking for it.
 */
#include "system_calls.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace bench {
namespace {

constexpr const char* kStrace = "/usr/bin/strace";

// "1234 openat(..." -> "openat"
std::string_view CallName(std::string_view line) {
  size_t blank = line.find(' ');
  if (blank != std::string_view::npos) line.remove_prefix(blank + 1);
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line.substr(0, line.find('('));
}

}  // namespace

bool CanTrace() { return ::access(kStrace, X_OK) == 0; }

std::vector<std::string> TraceCalls(vt::RunOptions options,
                                    const std::function<void(vt::PtyProgram&)>& drive) {
  vt::TempDir dir;
  std::string out = dir.File("trace");
  // Strings long enough that a screen's one write shows its text whole.
  std::vector<std::string> argv = {kStrace, "-f", "-qq", "-s", "65536", "-o", out};
  argv.insert(argv.end(), options.argv.begin(), options.argv.end());
  options.argv = argv;
  {
    // The inner scope destroys the program object before the trace is opened for reading.
    vt::PtyProgram program(options);
    drive(program);
  }
  std::ifstream in(out);
  if (!in) throw std::runtime_error("strace wrote no trace");
  std::vector<std::string> calls;
  for (std::string line; std::getline(in, line);) {
    if (line.find(" +++ ") != std::string::npos || line.find(" --- ") != std::string::npos) continue;
    calls.push_back(line);
  }
  return calls;
}

int CallsUpTo(const std::vector<std::string>& calls, std::string_view text) {
  int n = 0;
  for (const auto& c : calls) {
    ++n;
    if (c.find(text) != std::string::npos) break;
  }
  return n;
}

int CallsOf(const std::vector<std::string>& calls, std::string_view name) {
  int n = 0;
  // A call that strace splits in two goes on in a line starting "<... fsync resumed>", which never
  // equals the bare name, so it counts once.
  for (const auto& c : calls) n += CallName(c) == name;
  return n;
}

}  // namespace bench
