/*
 * RunPlain gives a child process a pipe for each standard stream, serves all three at once, then
 * reaps it. DrainFd collects a stream until its last writer closes.
 */
#pragma once
// Runs quoteview without a terminal, as a script or cron would: standard
// input from /dev/null (or a given text), output and errors kept apart.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace viewer_test {

struct PlainRun {
  // Stays -1 when the pipes cannot be made.
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string DrainFd(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  return text;
}

inline PlainRun RunPlain(const std::vector<std::string>& argv, const std::string& cwd = "",
                         const std::string& input = "") {
  int outPipe[2], errPipe[2], inPipe[2];
  if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0 || ::pipe(inPipe) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::setsid();  // no controlling terminal
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    // The child must drop its own copy of the input's write end, or its standard input would never
    // reach end of file.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1], inPipe[0], inPipe[1]}) ::close(fd);
    if (!cwd.empty() && ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(inPipe[0]);
  std::thread feeder([&] {
    (void)!::write(inPipe[1], input.data(), input.size());
    ::close(inPipe[1]);
  });
  PlainRun run;
  // Errors are drained alongside output: a child blocked on one full pipe would never finish the
  // other.
  std::thread errReader([&] { run.err = DrainFd(errPipe[0]); });
  run.out = DrainFd(outPipe[0]);
  errReader.join();
  feeder.join();
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child ended by a signal gives 128 plus its number, so SIGTERM (15) gives 143.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace viewer_test
