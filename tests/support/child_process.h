#pragma once
// A forked child for tests of what a process does with its own signals and
// descriptors: it runs a body with a pipe to the parent, which reads what it
// wrote and waits for its end, killing a child that hangs (a guard, not a
// timing check).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace vt {

class ChildProcess {
 public:
  // The child runs body(out), `out` the pipe's writing end, and exits with
  // what it returns.
  explicit ChildProcess(const std::function<int(int out)>& body) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      _exit(body(fds[1]));
    }
    close(fds[1]);
    fromChild_ = fds[0];
    if (pid_ < 0) ADD_FAILURE() << "fork";
  }
  ~ChildProcess() {
    if (pid_ > 0 && !ended_) Wait();
    if (fromChild_ >= 0) close(fromChild_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The next byte the child wrote; -1 when it wrote no more.
  int ReadByte() {
    char c;
    return read(fromChild_, &c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
  }

  // Everything the child wrote until it closed the pipe (by its end).
  std::string Output() {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(fromChild_, buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    return out;
  }

  // The wait status.
  int Wait() {
    int status = 0;
    ended_ = true;
    for (int i = 0; i < 3000; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    ADD_FAILURE() << "child hung";
    return status;
  }

 private:
  pid_t pid_ = -1;
  int fromChild_ = -1;
  bool ended_ = false;
};

}  // namespace vt
