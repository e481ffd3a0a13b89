// The caller on a socket: a raw telnet one the host hands over (a
// command-line word, DOOR_SOCKET_FD or the DOOR32.SYS handle names its
// descriptor), or the host's relay of the caller's decoded bytes, which the
// door connects to itself on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "drop_visit.h"
#include "support/loopback_port.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

constexpr char kIac = '\xFF', kDont = '\xFE', kDo = '\xFD', kWont = '\xFC', kWill = '\xFB';
constexpr char kSb = '\xFA', kSe = '\xF0', kNop = '\xF1';
constexpr int kEcho = 1, kSuppressGoAhead = 3, kTerminalType = 24, kWindowSize = 31;

// The write-back renames a new file over the drop file: a new inode tells
// it from a file left alone.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string Cmd(char verb, int option) { return {kIac, verb, static_cast<char>(option)}; }

// A board whose DOOR32.SYS names a telnet caller on `handle`; the quote holds
// a byte 0xFF, which telnet must double on the wire.
struct Board {
  vt::TempDir dir;
  std::string drop;
  explicit Board(const std::string& handle = "-1") {
    vt::WriteQuoteFiles(dir.path(), {"Caf\xFF au lait.|  - Anon"});
    drop = dir.Write("node1/door32.sys",
                     "2\n" + handle + "\n38400\nHost BBS\n7\nDana Whitfield\nNightOwl\n30\n45\n1\n1\n");
    dir.Write("door.cfg", drop + "\r\nTest Board\r\nJane\r\nDoe\r\n");
  }
  std::string Line9() const { return linefiles::FileLines(drop).at(8); }
  std::string Output() const { return vt::ReadFile(dir.File("door.out")); }
};

// The door as a host starts it: no terminal, standard input from /dev/null,
// standard output and error into door.out, and the caller's socket (when
// there is one) on descriptor `at`.
class Door {
 public:
  Door(const Board& b, std::vector<std::string> words, const std::map<std::string, std::string>& env,
       int socket = -1, int at = -1) {
    std::vector<std::string> argv = {ORACLUM_BIN, b.dir.File("door.cfg")};
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
      std::string v = *e;
      if (!v.starts_with("DOOR_SOCKET_FD=") && !v.starts_with("ORACLUM_")) envp.push_back(v);
    }
    for (const auto& [k, v] : env) envp.push_back(k + "=" + v);
    std::vector<char*> av, ev;
    for (auto& a : argv) av.push_back(a.data());
    for (auto& e : envp) ev.push_back(e.data());
    av.push_back(nullptr);
    ev.push_back(nullptr);
    std::string out = b.dir.File("door.out");
    pid_ = ::fork();
    if (pid_ != 0) return;
    ::setsid();
    int null = ::open("/dev/null", O_RDONLY);
    int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int moved = socket >= 0 ? ::fcntl(socket, F_DUPFD, 200) : -1;  // out of the way of the dups
    ::dup2(null, 0);
    ::dup2(file, 1);
    ::dup2(file, 2);
    if (moved >= 0) ::dup2(moved, at);
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != at) ::close(fd);
    }
    if (::chdir(b.dir.path().c_str()) != 0) ::_exit(126);
    ::execve(av[0], av.data(), ev.data());
    ::_exit(127);
  }
  ~Door() {
    if (pid_ > 0 && !code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // The exit code, or -1 when the door is still running after `seconds`.
  int Wait(double seconds = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!code_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (std::chrono::steady_clock::now() > end) {
        return -1;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    return *code_;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// What the door sent, read as telnet: data with IAC IAC as 0xFF, and the
// three-byte commands apart. Anything else after an IAC is not clean.
struct Wire {
  std::string data;
  std::vector<std::string> replies;
  bool clean = true;
};

Wire Parse(const std::string& s) {
  Wire w;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != kIac) {
      w.data += s[i];
    } else if (i + 1 < s.size() && s[i + 1] == kIac) {
      w.data += kIac;
      ++i;
    } else if (i + 2 < s.size() && (s[i + 1] == kWont || s[i + 1] == kDont)) {
      w.replies.push_back(s.substr(i, 3));
      i += 2;
    } else {
      w.clean = i + 3 > s.size();  // cut at the end of what came so far
      break;
    }
  }
  return w;
}

// The test's end of the caller's line.
struct Caller {
  int fd = -1;
  std::string got;
  bool eof = false;
  bool telnet = true;  // false: what came is all data
  ~Caller() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads until pred holds or the door closes the line; every wait bounded.
  bool ReadUntil(const std::function<bool(const Wire&)>& pred) {
    char buf[4096];
    while (!pred(telnet ? Parse(got) : Wire{got, {}, true})) {
      if (eof) return false;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) return false;
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0)
        eof = true;
      else
        got.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  bool ReadToEnd() {
    return ReadUntil([this](const Wire&) { return eof; });
  }
};

bool Has(const Wire& w, const std::string& reply) {
  return std::find(w.replies.begin(), w.replies.end(), reply) != w.replies.end();
}

// How the door finds the caller's socket, and the key that ends the pause.
struct Way {
  const char* name;
  std::vector<std::string> words;
  std::map<std::string, std::string> env;
  int at;              // the descriptor the socket is handed over on; -1: the door connects
  const char* handle;  // DOOR32.SYS line 2
  std::string key;
  bool telnet = true;  // false: the host decodes telnet and relays plain bytes
};

// clang-format off
const Way kWays[] = {
    {"/SOCKET:n", {"/SOCKET:4"}, {}, 4, "-1", std::string("\r\0", 2)},
    {"DOOR_SOCKET_FD", {}, {{"DOOR_SOCKET_FD", "3"}}, 3, "-1", "\xFF\xFF"},
    {"DOOR32.SYS handle", {}, {}, 6, "6", "k"},
    {"/TCP:port", {}, {}, -1, "-1", "\xFF", false},
};
// clang-format on

// Runs the door on the way's line; `talk` gets the caller's end once the
// door's first screen has arrived.
void OnTheLine(const Way& way, const std::function<void(Door&, Caller&, const Board&)>& talk) {
  SCOPED_TRACE(way.name);
  Board board(way.handle);
  Caller caller;
  caller.telnet = way.telnet;
  if (way.at >= 0) {
    // A telnet connection the host accepted and hands over.
    vt::LoopbackPort host;
    caller.fd = host.Connect();
    int hostSide = host.Accept();
    ASSERT_GE(hostSide, 0);
    Door door(board, way.words, way.env, hostSide, way.at);
    ::close(hostSide);
    talk(door, caller, board);
    return;
  }
  vt::LoopbackPort host;
  auto words = way.words;
  words.push_back("/TCP:" + std::to_string(host.port));
  Door door(board, words, way.env);
  caller.fd = host.Accept();
  ASSERT_GE(caller.fd, 0) << "the door did not connect";
  talk(door, caller, board);
}

// What a telnet client sends on connecting: options asked for (one twice)
// and a window size in a sub-negotiation.
std::string Opening() {
  return Cmd(kDo, kEcho) + Cmd(kDo, kEcho) + Cmd(kWill, kWindowSize) +
         std::string{kIac, kSb, kWindowSize, 0, 80, 0, 24, kIac, kSe} + Cmd(kDo, kSuppressGoAhead);
}

TEST(TelnetSocket, NegotiationsAreRefusedAndNeverAKeyAndTheDoorsBytesAreEscaped) {
  for (const auto& way : kWays) {
    if (!way.telnet) continue;
    OnTheLine(way, [&](Door& door, Caller& caller, const Board& board) {
      caller.Send(Opening());
      ASSERT_TRUE(caller.ReadUntil([](const Wire& w) {
        return w.data.find("By Brindlewick Software") != std::string::npos && w.replies.size() >= 3;
      })) << caller.got;
      // Between keys: the door answers this one while it still waits for a key.
      caller.Send(Cmd(kWill, kTerminalType) + std::string{kIac, kNop});
      ASSERT_TRUE(caller.ReadUntil([](const Wire& w) { return Has(w, Cmd(kDont, kTerminalType)); }))
          << caller.got;
      EXPECT_EQ(Parse(caller.got).data.find("Thank you"), std::string::npos) << "a negotiation was a key";
      caller.Send(way.key);
      EXPECT_TRUE(caller.ReadToEnd());
      EXPECT_EQ(door.Wait(), 0);

      Wire wire = Parse(caller.got);
      EXPECT_TRUE(wire.clean) << caller.got;
      auto replies = wire.replies;
      std::sort(replies.begin(), replies.end());
      std::vector<std::string> asked = {Cmd(kWont, kEcho), Cmd(kWont, kSuppressGoAhead),
                                        Cmd(kDont, kTerminalType), Cmd(kDont, kWindowSize)};
      std::sort(asked.begin(), asked.end());
      EXPECT_EQ(replies, asked);  // each refused once, nothing unasked
      EXPECT_NE(caller.got.find("Caf\xFF\xFF au lait."), std::string::npos);
      EXPECT_NE(wire.data.find("Thank you for using "), std::string::npos) << wire.data;
      EXPECT_TRUE(visit::MinutesLeft(board.Line9(), 45)) << board.Line9();
    });
  }
}

// The host's relay on a port: a 0xFF from the caller is a key, and the
// door's own 0xFF goes out once, for the host to escape.
TEST(TelnetSocket, PortRelaySpeaksPlainBytes) {
  for (const auto& way : kWays) {
    if (way.telnet) continue;
    OnTheLine(way, [&](Door& door, Caller& caller, const Board& board) {
      ASSERT_TRUE(caller.ReadUntil([](const Wire& w) {
        return w.data.find("au lait.") != std::string::npos;
      })) << caller.got;
      caller.Send(way.key);
      EXPECT_TRUE(caller.ReadToEnd());
      EXPECT_EQ(door.Wait(), 0);
      EXPECT_NE(caller.got.find("Caf\xFF au lait."), std::string::npos);
      EXPECT_NE(caller.got.find("Thank you for using "), std::string::npos);
      EXPECT_TRUE(visit::MinutesLeft(board.Line9(), 45)) << board.Line9();
    });
  }
}

TEST(TelnetSocket, HangUpOnEachLineEndsTheDoorWithTheWriteBack) {
  for (const auto& way : kWays) {
    OnTheLine(way, [&](Door& door, Caller& caller, const Board& board) {
      ino_t before = Inode(board.drop);
      ASSERT_TRUE(caller.ReadUntil([](const Wire& w) {
        return w.data.find("By Brindlewick Software") != std::string::npos;
      })) << caller.got;
      caller.Close();
      EXPECT_EQ(door.Wait(), 0);
      EXPECT_TRUE(visit::MinutesLeft(board.Line9(), 45)) << board.Line9();
      EXPECT_NE(Inode(board.drop), before) << "not written back";
    });
  }
}

TEST(TelnetSocket, LineThatCannotBeHadEndsWithAMessageAndTheErrorLog) {
  vt::LoopbackPort deaf(false);  // bound, never listening: nobody answers on its port
  std::string port = std::to_string(deaf.port);
  struct {
    std::vector<std::string> words;
    std::map<std::string, std::string> env;
    std::string said;
  } cases[] = {
      {{"/TCP:" + port}, {}, "oraclum: Cannot connect to 127.0.0.1:" + port + ": Connection refused"},
      {{"/SOCKET:9"}, {}, "oraclum: Descriptor 9 is not open"},
      {{}, {{"DOOR_SOCKET_FD", "0"}}, "oraclum: Descriptor 0 is not a socket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    Board board;
    std::string before = vt::ReadFile(board.drop);
    Door door(board, c.words, c.env);
    EXPECT_EQ(door.Wait(), 0);
    EXPECT_NE(board.Output().find(c.said + "\n"), std::string::npos) << board.Output();
    std::string log = vt::ReadFile(board.dir.File("LINTEX.ERR"));
    EXPECT_EQ(log.rfind("Lintelix: ERROR #  68  in Line", 0), 0u) << log;
    EXPECT_EQ(vt::ReadFile(board.drop), before);  // an error writes nothing back
  }
}

}  // namespace
