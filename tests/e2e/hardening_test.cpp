// The door as an attacker or a hasty BBS would meet it: FIFOs in the place
// of its files, a link planted under a temporary's name, a termination
// request before it started, bells in a quote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "dropfiles/pcboard_builders.h"
#include "e2e/drop_visit.h"

namespace {

const char* kDoor32 =
    "2\r\n-1\r\n38400\r\nHost BBS\r\n7\r\nDana Whitfield\r\nNightOwl\r\n30\r\n45\r\n1\r\n3\r\n";

void MakeFifo(const std::string& path) {
  std::remove(path.c_str());
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

ino_t Inode(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(Hardening, AFifoInPlaceOfAnyFileTheDoorReadsEndsItAtOnce) {
  // The configuration, the drop file, PCBOARD.DAT, the users file, and the
  // node record USERS.SYS reads beside it.
  struct Case {
    const char* drop;
    const char* fifo;  // relative to the visit's folder
  } cases[] = {{"door32.sys", "door.cfg"},           {"door32.sys", "node1/door32.sys"},
               {"PCBOARD.SYS", "node1/PCBOARD.SYS"}, {"PCBOARD.SYS", "node1/PCBOARD.DAT"},
               {"PCBOARD.SYS", "MAIN/USERS"},        {"USERS.SYS", "node1/PCBOARD.SYS"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.drop) + " " + c.fifo);
    bool pcboard = std::string(c.drop) != "door32.sys";
    std::string node = visit::Sample("PCBOARD.SYS/synchronet-remote-telnet-node3/PCBOARD.SYS");
    std::string bytes = !pcboard ? std::string(kDoor32)
                        : std::string(c.drop) == "USERS.SYS"
                            ? visit::Sample("PCBOARD.SYS/synchronet-remote-telnet-node3/USERS.SYS")
                            : node;
    visit::DropVisit v(c.drop, bytes);
    if (pcboard) {
      std::string users = v.dir.Write("MAIN/USERS", pcbfiles::UsersFile(43));
      v.Put("PCBOARD.DAT", pcbfiles::PcboardDat(users));
      if (std::string(c.drop) == "USERS.SYS") v.Put("PCBOARD.SYS", node);
    }
    MakeFifo(v.dir.File(c.fifo));
    vt::PtyProgram door({.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()});
    EXPECT_EQ(door.WaitExit(15), 0);
    EXPECT_NE(vt::ReadFile(v.dir.File("LINTEX.ERR")).find("ERROR #  75 "), std::string::npos);
  }
}

// The name the writer of earlier versions used, planted as the BBS's door
// setup allows (the shell's number is the door's): the file it points to
// stays as it is, and once that process has ended the next visit clears it.
TEST(Hardening, APlantedTemporaryLinkReachesNothingAndGoesWithTheNextVisit) {
  visit::DropVisit v("door32.sys", kDoor32);
  std::string victim = v.dir.Write("victim", "precious");
  std::string script = "ln -s ../victim node1/door32.sys.tmp$$ && echo $$ > planted && exec " +
                       std::string(ORACLUM_BIN) + " door.cfg";
  for (int visitNo = 0; visitNo < 2; ++visitNo) {
    vt::RunOptions o{
        .argv = {"/bin/sh", "-c", visitNo == 0 ? script : std::string(ORACLUM_BIN) + " door.cfg"},
        .cwd = v.dir.path()};
    vt::PtyProgram door(o);
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
    door.Send("k");
    EXPECT_EQ(door.WaitExit(15), 0);
    EXPECT_EQ(vt::ReadFile(victim), "precious");
    struct stat st {};
    ASSERT_EQ(lstat(v.dropPath.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(visit::MinutesLeft(v.DropLines().at(8), 45)) << v.DropLines().at(8);
  }
  std::string pid = vt::ReadFile(v.dir.File("planted"));
  pid.pop_back();
  EXPECT_EQ(Inode(v.dir.File("node1/door32.sys.tmp" + pid)), 0u) << "the dead visit's leftover is gone";
}

// A termination request waiting when the door starts (held back by the
// BBS's signal mask) ends it before the drop file is read; a configuration
// that names no file then gets no report or log line either.
TEST(Hardening, ASignalBeforeTheDropFileIsReadTouchesNoFile) {
  visit::DropVisit v("door32.sys", kDoor32);
  v.dir.Write("bad.cfg", "only one line\r\n");
  ino_t before = Inode(v.dropPath);
  for (auto [sig, config] : {std::pair{SIGTERM, "door.cfg"}, {SIGHUP, "door.cfg"}, {SIGTERM, "bad.cfg"}}) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      if (chdir(v.dir.path().c_str()) != 0) _exit(99);
      sigset_t held;
      sigemptyset(&held);
      sigaddset(&held, sig);
      sigprocmask(SIG_BLOCK, &held, nullptr);
      raise(sig);
      execl(ORACLUM_BIN, ORACLUM_BIN, config, static_cast<char*>(nullptr));
      _exit(98);
    }
    int status = -1;
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) != pid; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "door hung";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sig << " " << status;
    EXPECT_EQ(Inode(v.dropPath), before) << sig;
    EXPECT_EQ(vt::ReadFile(v.dropPath), kDoor32);
    EXPECT_EQ(Inode(v.dir.File("LINTEX.ERR")), 0u);
  }
}

TEST(Hardening, BellsInAQuoteRingNothingLocally) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"Ding" + std::string(50, '\a') + " dong."});
  vt::PtyProgram door({.argv = {ORACLUM_BIN, "LOCAL"}, .cwd = dir.path()});
  ASSERT_TRUE(door.WaitForText("Ding••••")) << door.Screen();
  door.Send("k");
  EXPECT_EQ(door.WaitExit(10), 0);
  EXPECT_EQ(door.Bells(), 0);
}

}  // namespace
