#pragma once
// Runs a program in a pseudo-terminal and keeps its screen in libvterm, so
// that a test can type keys and assert on cells and colours. A background
// thread reads everything the program writes; every wait is bounded.
#include <sys/types.h>

#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/screen.h"

namespace vt {

struct RunOptions {
  std::vector<std::string> argv;  // argv[0]: a path, or a name looked up in PATH
  std::string cwd = {};           // "" = the current directory
  // Added to, or overriding, the clean base: PATH, HOME, TERM=xterm,
  // LANG=C.UTF-8, LC_ALL=C.UTF-8 (and sanitizer options when set).
  std::map<std::string, std::string> env = {};
  std::vector<std::string> unsetEnv = {};
  int rows = 25;
  int cols = 80;
  // Otherwise stdin is /dev/null; stdout and stderr are always the terminal,
  // and it is always the program's controlling terminal.
  bool stdinIsPty = true;
  // A descriptor of the test's (not 3 itself) that the program gets as
  // descriptor 3, as a host leaves the caller's socket open in a door.
  int passFd = -1;
};

class PtyProgram {
 public:
  // Throws std::runtime_error when the program cannot be started.
  explicit PtyProgram(RunOptions options);
  ~PtyProgram();  // kills the process group if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Types into the terminal. Throws after a hang-up or when the program has
  // not taken the bytes within 5 seconds.
  void Send(std::string_view bytes);

  // Text anywhere on the screen, within one row.
  bool WaitForText(std::string_view utf8, double timeoutSeconds = 10);
  // `pred` is checked after every output and at least every 20 ms; it may
  // call the accessors below.
  bool WaitUntil(const std::function<bool()>& pred, double timeoutSeconds = 10);
  // Exit code, 128 + signal number when killed by a signal, -1 on timeout
  // (the program is then killed). The screen holds all its output on return.
  int WaitExit(double timeoutSeconds = 20);
  bool Exited();
  // Sends `signal` to the program's process group; WaitExit reaps it.
  void Kill(int signal = SIGKILL);
  // Closes the master side: the program sees a hang-up. Output is no longer
  // read and Send throws.
  void Hangup();

  // Rows and columns from 1.
  std::string Row(int row) const;                     // trailing blanks trimmed
  std::string Text(int row, int col, int len) const;  // blanks kept
  std::string Screen() const;                         // every row, joined by '\n'
  Cell At(int row, int col) const;
  // One hex digit per cell: the foreground (or background) PC colours of
  // `len` cells from (row, col); '?' for a colour outside the 16.
  std::string FgMap(int row, int col, int len) const;
  std::string BgMap(int row, int col, int len) const;
  CursorPos Cursor() const;
  bool CursorVisible() const;
  int Bells() const;
  std::string Output() const;  // every byte received so far
  int Pid() const { return pid_; }

 private:
  void Spawn(const RunOptions& options);
  void ReadLoop();
  void StopReader();
  void WriteReply(std::string_view bytes);
  bool Reap(bool block);
  void Drain();
  template <class F>
  auto Locked(F f) const {
    std::lock_guard lock(mutex_);
    return f();
  }

  int master_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  bool hungUp_ = false;

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  vt::Screen screen_;
  std::string output_;
  uint64_t generation_ = 0;
  bool eof_ = false;

  std::thread reader_;
};

}  // namespace vt
