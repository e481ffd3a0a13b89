// A caller's visit as today's hosts run the door: DOOR32.SYS, the caller on
// the door's standard input and output (comm type 2, handle -1).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drop_visit.h"
#include "dropfiles/line_files.h"

namespace {

using visit::DropVisit;

// The write-back replaces the file (a new one renamed over), so a new inode
// tells it from a file left alone.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every sample comes back with only line 9 changed, its line ends kept.
void ExpectWrittenBack(const DropVisit& v, const std::string& original, int given, ino_t before) {
  EXPECT_NE(Inode(v.dropPath), before) << "not written back";
  auto expected = linefiles::LinesOf(original);
  auto back = v.DropLines();
  ASSERT_EQ(back.size(), expected.size());
  EXPECT_TRUE(visit::MinutesLeft(back[8], given)) << back[8];
  back[8] = expected[8];
  EXPECT_EQ(back, expected);
  EXPECT_EQ(vt::ReadFile(v.dropPath).find("\r\n") != std::string::npos,
            original.find("\r\n") != std::string::npos);
}

// One of each host, and the local sysop: the CR LF sample is named in lower
// case, the LF-only one names a handle (7) that is not open here, so the
// caller is on standard input and output all the same.
TEST(Door32Visit, RealSamplesVisitAndComeBackWithTheTimeLeft) {
  struct {
    const char* sample;
    int minutes;
  } cases[] = {{"enigma-node1-user.door32.sys", 546},
               {"synchronet-remote-telnet-node3-native.DOOR32.SYS", 51},
               {"synchronet-local-sysop-node11.DOOR32.SYS", 51}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    std::string original = visit::Sample(std::string("DOOR32.SYS/") + c.sample);
    DropVisit v(c.sample, original);
    ino_t before = Inode(v.dropPath);
    v.Run();
    ExpectWrittenBack(v, original, c.minutes, before);
  }
}

TEST(Door32Visit, HangUpOnStandardInputAndOutputStillWritesBack) {
  std::string original = visit::Sample("DOOR32.SYS/enigma-node12-sysop.door32.sys");
  DropVisit v("door32.sys", original);
  ino_t before = Inode(v.dropPath);
  vt::PtyProgram door({.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()});
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  door.Hangup();
  EXPECT_EQ(door.WaitExit(10), 0);
  ExpectWrittenBack(v, original, 546, before);
}

// A host that runs the door on a terminal and relays the caller's socket to
// it itself, while line 2 names that socket, still open in the door.
struct RelayedSocket {
  int host = -1, door = -1;  // the host's end, and the one handed to the door as 3
  RelayedSocket() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    host = ends[0];
    door = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 100);
    ::close(ends[1]);
  }
  ~RelayedSocket() {
    ::close(host);
    ::close(door);
  }
  // Bytes the host sent that nobody read.
  int Unread() const {
    int n = -1;
    ::ioctl(door, FIONREAD, &n);
    return n;
  }
  std::string Received(int waitMs) const {
    std::string got;
    char buf[4096];
    pollfd p{host, POLLIN, 0};
    while (::poll(&p, 1, waitMs) > 0) {
      ssize_t n = ::read(host, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      if (got.find("By Brindlewick Software") != std::string::npos) break;
    }
    return got;
  }
};

const char kDoor32OnThree[] = "2\n3\n38400\nHost BBS\n7\nDana Whitfield\nNightOwl\n30\n45\n1\n1\n";

TEST(Door32Visit, TerminalOnStandardInputIsTheLineThoughLine2NamesAnOpenSocket) {
  RelayedSocket sock;
  DropVisit v("door32.sys", kDoor32OnThree);
  ASSERT_EQ(::write(sock.host, "x", 1), 1);
  vt::PtyProgram door(
      {.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path(), .passFd = sock.door});
  ASSERT_TRUE(door.WaitForText("A caller's quote.")) << door.Screen();
  door.Send("k");
  // Well inside the closing pause: the key came through the terminal.
  EXPECT_TRUE(door.WaitForText("Please wait while Test Board reloads.", 5)) << door.Screen();
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_EQ(sock.Unread(), 1);
  EXPECT_EQ(sock.Received(0), "");
}

TEST(Door32Visit, WithoutATerminalOnStandardInputTheSocketLine2NamesIsTheLine) {
  RelayedSocket sock;
  DropVisit v("door32.sys", kDoor32OnThree);
  vt::PtyProgram door({.argv = {ORACLUM_BIN, v.dir.File("door.cfg")},
                       .cwd = v.dir.path(),
                       .stdinIsPty = false,
                       .passFd = sock.door});
  EXPECT_NE(sock.Received(10000).find("By Brindlewick Software"), std::string::npos);
  ASSERT_EQ(::write(sock.host, "k", 1), 1);
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_EQ(door.Output().find("Brindlewick"), std::string::npos);
  EXPECT_TRUE(visit::MinutesLeft(v.DropLines().at(8), 45));
}

}  // namespace
