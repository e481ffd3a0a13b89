// The end of a call as hosts bring it about: signals in a row, a hang-up on
// a socket, a drop file swapped for a link during the visit, a host that
// reads what the door sent slowly and stops when the door is gone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dropfiles/line_files.h"
#include "support/loopback_port.h"
#include "support/pty_program.h"
#include "support/read_until.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// DOOR32.SYS of a telnet caller on standard input and output, ended by a DOS
// end-of-file mark: the reader stops there and the writer leaves it off, so
// the mark's absence tells a written-back file from one left alone.
std::string Door32(const std::string& commType = "2") {
  return commType +
         "\r\n-1\r\n38400\r\nHost BBS 1.0\r\n7\r\nDana Whitfield\r\nNightOwl\r\n30\r\n45\r\n1\r\n3\r\n"
         "\x1a";
}

struct Node {
  vt::TempDir dir;
  std::string drop;
  explicit Node(const std::string& content = Door32()) {
    vt::WriteQuoteFiles(dir.path(), {"A caller's quote."});
    drop = dir.Write("node1/door32.sys", content);
  }
  std::vector<std::string> Argv(std::vector<std::string> extra = {}) const {
    std::vector<std::string> argv = {ORACLUM_BIN, drop, "--bbs=Test Board"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }
  vt::RunOptions Options(std::vector<std::string> extra = {}) const {
    return vt::RunOptions{.argv = Argv(std::move(extra)), .cwd = dir.path()};
  }
};

// The file holds the caller's data as the door writes them back: every line
// as read, line 9 the minutes left, no end-of-file mark.
::testing::AssertionResult WrittenBack(const std::string& path) {
  std::string bytes = vt::ReadFile(path);
  if (bytes.find('\x1a') != std::string::npos) return ::testing::AssertionFailure() << "not written back";
  std::vector<std::string> expected = linefiles::LinesOf(Door32().substr(0, Door32().size() - 1));
  std::vector<std::string> back = linefiles::LinesOf(bytes);
  if (back.size() == expected.size() && (back[8] == "45" || back[8] == "44")) back[8] = "45";
  if (back != expected) return ::testing::AssertionFailure() << "torn or changed: " << bytes;
  return ::testing::AssertionSuccess();
}

struct SignalCase {
  const char* name;
  std::vector<int> signals;
  bool hangUp;    // the pseudo-terminal closed right after the signals
  bool hardLink;  // a second name: the file is rewritten in place
};

// Whatever order and number the host's signals and the hang-up come in, the
// door ends with exit code 0 and the drop file written back whole.
TEST(EndOfCall, SignalSequencesStillWriteTheDropFileBack) {
  // clang-format off
  const SignalCase cases[] = {
      {"HangUpSignalThenTerm", {SIGHUP, SIGTERM}, false, false},
      {"TermThenTheTerminalCloses", {SIGTERM}, true, false},
      {"ThreeSignals", {SIGTERM, SIGHUP, SIGINT}, false, false},
      {"HostShutdownThenHangUp", {SIGTERM, SIGHUP}, true, false},
      {"InPlaceRewriteUnderTwoSignals", {SIGHUP, SIGTERM}, false, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Node node;
    if (c.hardLink) {
      ASSERT_EQ(::link(node.drop.c_str(), node.dir.File("keep.sys").c_str()), 0);
    }
    vt::PtyProgram door(node.Options());
    ASSERT_TRUE(door.WaitForText("A caller's quote.")) << door.Screen();
    for (int sig : c.signals) ::kill(door.Pid(), sig);
    if (c.hangUp) door.Hangup();
    EXPECT_EQ(door.WaitExit(10), 0);
    EXPECT_TRUE(WrittenBack(node.drop));
    if (c.hardLink) {
      EXPECT_TRUE(WrittenBack(node.dir.File("keep.sys")));
    }
  }
}

// Signals keep coming while the door says goodbye and rewrites a file with
// two names in place: none of them ends it early or tears the file.
TEST(EndOfCall, SignalStormDuringTheInPlaceRewrite) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    Node node;
    ASSERT_EQ(::link(node.drop.c_str(), node.dir.File("keep.sys").c_str()), 0);
    vt::PtyProgram door(node.Options());
    ASSERT_TRUE(door.WaitForText("A caller's quote.")) << door.Screen();
    door.Send("k");
    const int storm[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
    for (int i = 0; i < 20000 && !door.Exited(); ++i) {
      ::kill(door.Pid(), storm[i % 4]);
      std::this_thread::sleep_for(std::chrono::microseconds(50 + 37 * (i % 7)));
    }
    EXPECT_EQ(door.WaitExit(10), 0);
    EXPECT_TRUE(WrittenBack(node.drop));
  }
}

// The door as a host without a terminal starts it: standard input
// /dev/null, standard output and error into files, the caller on a socket.
class Spawned {
 public:
  Spawned(const std::vector<std::string>& argv, const std::string& cwd, const std::string& errPath) {
    pid_ = ::fork();
    if (pid_ != 0) return;
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    int in = ::open("/dev/null", O_RDONLY);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::unsetenv("ORACLUM_CONSOLE");
    ::unsetenv("DOOR_SOCKET_FD");
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ~Spawned() {
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      Wait(5);
    }
  }
  pid_t Pid() const { return pid_; }
  // Exit code, 128 + signal, or -1 when it had to be killed.
  int Wait(double seconds) {
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        reaped_ = true;
        return -1;
      }
      std::this_thread::sleep_for(2ms);
    }
    reaped_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// The caller on a port the test holds, as ENiGMA½'s and WWIV's ports are.
struct SocketVisit {
  Node node;
  vt::LoopbackPort port;
  std::string errPath = node.dir.File("stderr.txt");
  Spawned door{node.Argv({"/TCP:" + std::to_string(port.port)}), node.dir.path(), errPath};
  int caller = port.Accept();
  std::string seen;

  ~SocketVisit() {
    if (caller >= 0) ::close(caller);
  }
  bool AtThePause() { return caller >= 0 && vt::ReadUntil(caller, seen, "A caller's quote."); }
  void HangUp() {
    ::close(caller);
    caller = -1;
  }
  std::string Err() const { return vt::ReadFile(errPath); }
};

TEST(EndOfCall, HangUpOnASocketIsWrittenBackBeforeTheHostsKill) {
  SocketVisit v;
  ASSERT_TRUE(v.AtThePause()) << v.seen;
  v.HangUp();
  // WWIV's SOCK_PORT mode sends SIGKILL about this long after the hang-up.
  std::this_thread::sleep_for(100ms);
  ::kill(v.door.Pid(), SIGKILL);
  v.door.Wait(5);
  EXPECT_TRUE(WrittenBack(v.node.drop));
}

// A drop file that is not the file read any more is never written through:
// the door says why, logs it and ends as always.
TEST(EndOfCall, ADropFileChangedDuringTheVisitIsNotWrittenThrough) {
  struct Change {
    const char* name;
    const char* said;
    void (*apply)(const std::string& drop, const std::string& target);
  } changes[] = {
      {"MadeALinkToAnotherFile", "was replaced by a link",
       [](const std::string& drop, const std::string& target) {
         ::unlink(drop.c_str());
         ASSERT_EQ(::symlink(target.c_str(), drop.c_str()), 0);
       }},
      {"ReplacedByAnotherFile", "was replaced by another file",
       [](const std::string& drop, const std::string&) {
         std::string fresh = drop + ".new";
         vt::WriteFile(fresh, "planted\n");
         ASSERT_EQ(::rename(fresh.c_str(), drop.c_str()), 0);
       }},
      {"Removed", "was removed", [](const std::string& drop, const std::string&) { ::unlink(drop.c_str()); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    SocketVisit v;
    // A file of the door's user in a directory only it may enter.
    std::string keys = v.node.dir.Write("home/.ssh/authorized_keys", "ssh-ed25519 AAAA key\n");
    ::chmod(v.node.dir.File("home/.ssh").c_str(), 0700);
    ASSERT_TRUE(v.AtThePause()) << v.seen;
    c.apply(v.node.drop, keys);
    ASSERT_EQ(::write(v.caller, "k", 1), 1);
    vt::ReadUntil(v.caller, v.seen, "reloads.");
    EXPECT_EQ(v.door.Wait(10), 0);
    EXPECT_EQ(vt::ReadFile(keys), "ssh-ed25519 AAAA key\n");
    std::string err = v.Err();
    EXPECT_NE(err.find("drop file not written back"), std::string::npos) << err;
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
    std::string log = vt::ReadFile(v.node.dir.File("LINTEX.ERR"));
    EXPECT_NE(log.find(c.said), std::string::npos) << log;
    struct stat st {};
    std::string name = c.name;
    if (name == "ReplacedByAnotherFile") {
      EXPECT_EQ(vt::ReadFile(v.node.drop), "planted\n");
    }
    if (name == "Removed") {
      EXPECT_NE(::lstat(v.node.drop.c_str(), &st), 0);
    }
  }
}

// A link planted where the door keeps its log: the log line goes to
// standard error, the link's target is left alone.
TEST(EndOfCall, ALinkInTheLogsPlaceIsNotFollowed) {
  vt::TempDir dir;
  std::string other = dir.Write("elsewhere/profile", "export A=1\n");
  ASSERT_EQ(::symlink(other.c_str(), dir.File("ORACLUM.ERR").c_str()), 0);
  std::string drop = dir.Write("node1/door32.sys", Door32());
  // No quote files: the door logs the missing one in ORACLUM.ERR.
  vt::LoopbackPort port;
  std::string errPath = dir.File("stderr.txt");
  Spawned door({ORACLUM_BIN, drop, "/TCP:" + std::to_string(port.port)}, dir.path(), errPath);
  int caller = port.Accept();
  ASSERT_GE(caller, 0);
  // The door is at its pause once it has said so.
  for (int i = 0; i < 1000 && vt::ReadFile(errPath).find("not followed") == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
  }
  ::close(caller);
  EXPECT_EQ(door.Wait(20), 0);
  EXPECT_EQ(vt::ReadFile(other), "export A=1\n");
  std::string err = vt::ReadFile(errPath);
  EXPECT_NE(err.find("ORACLUM.ERR is a link, not followed"), std::string::npos) << err;
}

// A host that relays a pseudo-terminal byte by byte and stops reading the
// moment the door has gone: the farewell must have been taken by then.
TEST(EndOfCall, SlowRelayGetsTheWholeFarewell) {
  Node node;
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    ::close(master);
    if (::chdir(node.dir.path().c_str()) != 0) ::_exit(126);
    ::unsetenv("ORACLUM_CONSOLE");
    auto argv = node.Argv();
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(slave);
  std::string got;
  ASSERT_TRUE(vt::ReadUntil(master, got, "A caller's quote.")) << got;
  ASSERT_EQ(::write(master, "k", 1), 1);
  int status = 0;
  char c;
  auto until = std::chrono::steady_clock::now() + 10s;
  // A byte at a time, about two a millisecond, and not one more once the
  // door has exited.
  while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN) && ::read(master, &c, 1) == 1) got += c;
    std::this_thread::sleep_for(500us);
  }
  ::close(master);
  if (::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_NE(got.find("reloads."), std::string::npos) << got.substr(got.size() > 300 ? got.size() - 300 : 0);
}

}  // namespace
