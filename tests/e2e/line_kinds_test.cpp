// The caller's line in its other forms: a serial device the sysop names, the
// FOSSIL switch, a port of 0, and the BBS's termination signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "support/captured_run.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

std::string DoorSysText(const std::string& port) {
  std::string s;
  for (int i = 1; i <= 52; ++i) {
    const char* l = "0";
    if (i == 1) l = port.c_str();
    if (i == 6) l = "N";
    if (i == 10) l = "Dana Whitfield";
    if (i == 19) l = "45";
    if (i == 20) l = "GR";
    if (i == 33) l = "X";
    if (i == 34) l = "Y";
    s += l;
    s += "\r\n";
  }
  return s;
}

struct Board {
  vt::TempDir dir;
  std::string drop;
  explicit Board(const std::string& port = "COM1:") {
    vt::WriteQuoteFiles(dir.path(), {"Quote."});
    drop = dir.Write("DOOR.SYS", DoorSysText(port));
    dir.Write("door.cfg", drop + "\r\nTest Board\r\nJane\r\nDoe\r\n");
  }
  vt::RunOptions Options(std::vector<std::string> extra = {}) const {
    vt::RunOptions o{.argv = {ORACLUM_BIN, dir.File("door.cfg")}, .cwd = dir.path()};
    o.argv.insert(o.argv.end(), extra.begin(), extra.end());
    return o;
  }
  std::string Line19() const {
    std::string s = vt::ReadFile(drop);
    size_t at = 0;
    for (int i = 0; i < 18; ++i) at = s.find("\r\n", at) + 2;
    return s.substr(at, s.find("\r\n", at) - at);
  }
};

TEST(LineKinds, SerialDeviceNamedForThePort) {
  Board b;
  int master = -1, slave = -1;
  char name[256];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  // The test keeps its own opening of the device, as a modem stays attached.
  vt::RunOptions o = b.Options();
  o.env["ORACLUM_COM1"] = name;
  vt::PtyProgram door(o);
  std::string got;
  char buf[4096];
  while (got.find("By Brindlewick Software") == std::string::npos) {
    pollfd p{master, POLLIN, 0};
    ASSERT_GT(::poll(&p, 1, 10000), 0) << got;
    ssize_t n = ::read(master, buf, sizeof buf);
    ASSERT_GT(n, 0);
    got.append(buf, static_cast<size_t>(n));
  }
  ASSERT_EQ(::write(master, "k", 1), 1);
  EXPECT_EQ(door.WaitExit(5), 0);
  EXPECT_EQ(door.Output().find("Brindlewick"), std::string::npos);  // stdio is not the line
  ::close(master);
  ::close(slave);
}

TEST(LineKinds, ThroughFossilAnAsteriskIsNoKey) {
  Board b;
  vt::PtyProgram door(b.Options({"/FD"}));
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Send("*");
  EXPECT_FALSE(door.WaitUntil([&] { return door.Exited(); }, 2.5));
  door.Send("k");
  EXPECT_EQ(door.WaitExit(5), 0);
}

TEST(LineKinds, TerminationSignalWritesBackLikeAHangUp) {
  Board b;
  vt::PtyProgram door(b.Options());
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software"));
  ::kill(door.Pid(), SIGTERM);
  EXPECT_EQ(door.WaitExit(5), 0);
  EXPECT_EQ(b.Line19(), "45");
  EXPECT_EQ(door.Output().find("Thank you"), std::string::npos);
}

}  // namespace

namespace {

// DOOR32.SYS that says local (comm type 0), as one host writes it for every
// caller it relays, ended by a DOS end-of-file mark the write-back drops.
std::string LocalDoor32() {
  return "0\r\n5\r\n38400\r\nHost BBS 1.0\r\n7\r\nDana Whitfield\r\nNightOwl\r\n30\r\n45\r\n1\r\n3\r\n\x1a";
}

// The status bar (the sysop's, naming the caller) shows on the terminal only
// in a local run; the caller's screen has none.
TEST(LineKinds, TheSysopsLineWordMakesALocalDropFileRemote) {
  struct {
    const char* drop;
    std::string text;
    std::vector<std::string> words;
    bool remote;
  } cases[] = {
      {"door32.sys", LocalDoor32(), {}, false},
      {"door32.sys", LocalDoor32(), {"/STDIO"}, true},
      {"DOOR.SYS", DoorSysText("COM0:"), {"/stdio"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.drop) + (c.words.empty() ? "" : " " + c.words[0]));
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"Quote."});
    std::string drop = dir.Write(std::string("node1/") + c.drop, c.text);
    vt::RunOptions o{.argv = {ORACLUM_BIN, drop, "--bbs=Test Board"}, .cwd = dir.path()};
    o.argv.insert(o.argv.end(), c.words.begin(), c.words.end());
    vt::PtyProgram door(o);
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
    EXPECT_EQ(door.Screen().find("Dana Whitfield") == std::string::npos, c.remote) << door.Screen();
    door.Send("k");
    EXPECT_EQ(door.WaitExit(5), 0);
    EXPECT_EQ(vt::ReadFile(drop).find('\x1a'), std::string::npos) << "written back";
  }
}

// A line word that names no line ends the start with one line on standard
// error and the error in the log; nothing runs on standard output and the
// drop file is left as it was.
TEST(LineKinds, AMalformedLineWordIsAStartUpFailure) {
  for (const char* word : {"/TCP:0", "/TCP:65536", "/TCP:abc", "/SOCKET:x"}) {
    SCOPED_TRACE(word);
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"Quote."});
    std::string drop = dir.Write("node1/door32.sys", LocalDoor32());
    vt::CapturedRun run = vt::RunCaptured({ORACLUM_BIN, drop, word}, dir.path(), {}, 20);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.err.find(std::string("oraclum: ") + word + " names no line"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Brindlewick"), std::string::npos) << run.out;
    EXPECT_NE(vt::ReadFile(dir.File("LINTEX.ERR")).find("ERROR #  68 "), std::string::npos);
    EXPECT_EQ(vt::ReadFile(drop), LocalDoor32());
  }
}

}  // namespace
