#pragma once
// Runs a program without a terminal, as a script or a BBS would, and keeps
// what it wrote to standard output and standard error.
#include <map>
#include <string>
#include <vector>

namespace vt {

struct CapturedRun {
  int exitCode = -1;  // 128 + signal when killed; -1 when it had to be killed
  std::string out;
  std::string err;
};

// Reads `a` and `b` until both have ended, into `intoA` and `intoB`; false
// when `timeoutSeconds` ran out first. The descriptors stay open.
bool ReadBothToEnd(int a, std::string& intoA, int b, std::string& intoB, double timeoutSeconds);

// Standard input is /dev/null; the environment is the test's own plus `env`.
CapturedRun RunCaptured(const std::vector<std::string>& argv, const std::string& cwd = "",
                        const std::map<std::string, std::string>& env = {}, double timeoutSeconds = 20);

}  // namespace vt
