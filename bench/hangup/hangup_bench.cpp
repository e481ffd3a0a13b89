// How soon a caller's hang-up becomes the written-back drop file: the door
// runs on a socket (/TCP:port), shows its quote and pauses; the caller's end
// closes, and the time to the rename of the drop file's new copy into place
// is taken from inotify. Median and worst of 100; target 50 ms.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/loopback_port.h"
#include "support/read_until.h"
#include "support/temp_dir.h"

namespace {

constexpr int kDefaultRuns = 100;
constexpr double kTargetMs = 50;
constexpr const char* kDoor32 =
    "2\r\n-1\r\n38400\r\nHost BBS 1.0\r\n7\r\nDana Whitfield\r\nNightOwl\r\n30\r\n45\r\n1\r\n3\r\n";

pid_t Spawn(const std::vector<std::string>& argv, const std::string& cwd) {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  if (::chdir(cwd.c_str()) != 0) ::_exit(126);
  int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(null, 1);
  ::dup2(null, 2);
  ::unsetenv("ORACLUM_CONSOLE");
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Milliseconds from the caller's close to the drop file's rename.
double TimeHangUp() {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"A caller's quote."});
  std::string drop = dir.Write("node1/door32.sys", kDoor32);
  int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || ::inotify_add_watch(watch, dir.File("node1").c_str(), IN_MOVED_TO) < 0)
    throw std::runtime_error("no inotify");
  vt::LoopbackPort port;
  pid_t pid = Spawn({ORACLUM_BIN, drop, "--bbs=Bench", "/TCP:" + std::to_string(port.port)}, dir.path());
  int caller = port.Accept();
  std::string shown;
  if (caller < 0 || !vt::ReadUntil(caller, shown, "A caller's quote.")) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("the door did not show its quote on the socket");
  }
  auto closed = std::chrono::steady_clock::now();
  ::close(caller);
  pollfd p{watch, POLLIN, 0};
  bool renamed = ::poll(&p, 1, 5000) > 0;
  auto at = std::chrono::steady_clock::now();
  ::waitpid(pid, nullptr, 0);
  ::close(watch);
  if (!renamed) throw std::runtime_error("the drop file was not written back within 5 s");
  return std::chrono::duration<double, std::milli>(at - closed).count();
}

}  // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  try {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(TimeHangUp());
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2], worst = ms.back();
    std::printf("hangup_bench: socket close to the drop file's rename, %d runs\n", runs);
    std::printf("  median %6.2f ms, worst %6.2f ms (target %.0f ms)\n", median, worst, kTargetMs);
    std::printf(worst < kTargetMs ? "PASS\n" : "FAIL: worst %.2f ms is not under %.0f ms\n", worst,
                kTargetMs);
    return worst < kTargetMs ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "hangup_bench: %s\n", e.what());
    return 2;
  }
}
