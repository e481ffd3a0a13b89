// What every writer of the quote files does beside its own job: links
// followed and kept, a bounded wait for the lock, termination honoured,
// stale temporaries removed; and what the import takes for text.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>

#include "dos/file_lock.h"
#include "quote_dir.h"
#include "quotedb/quote_index.h"
#include "run_plain.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using viewer_test::RunPlain;

class QuoteWriters : public ::testing::Test {
 protected:
  viewer_test::PlainRun Quoteview(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), QUOTEVIEW_BIN);
    return RunPlain(args, dir.path(), input);
  }
  std::string Index(const std::string& data) { return quotedb::EncodeIndex(quotedb::BuildIndex(data)); }
  vt::TempDir dir;
};

TEST_F(QuoteWriters, LinkedQuoteFilesAreReplacedWhereTheyPoint) {
  std::string common = dir.Write("common/QUOTE.DAT", "Old\r\n");
  dir.Write("common/QUOTE.PTR", Index("Old\r\n"));
  ASSERT_EQ(mkdir(dir.File("door").c_str(), 0755), 0);
  ASSERT_EQ(symlink("../common/QUOTE.DAT", dir.File("door/QUOTE.DAT").c_str()), 0);
  ASSERT_EQ(symlink("../common/QUOTE.PTR", dir.File("door/QUOTE.PTR").c_str()), 0);
  dir.Write("new.txt", "New\n");
  auto run = Quoteview({"--import", "--dir", "door", "new.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(vt::ReadFile(common), "Old\r\nNew\r\n");
  EXPECT_EQ(vt::ReadFile(dir.File("common/QUOTE.PTR")), Index("Old\r\nNew\r\n"));
  EXPECT_TRUE(fs::is_symlink(dir.File("door/QUOTE.DAT")));
  EXPECT_TRUE(fs::is_symlink(dir.File("door/QUOTE.PTR")));
  EXPECT_EQ(viewer_test::FilesBesideTheLock(dir.File("common")), 2u);
  ASSERT_EQ(Quoteview({"--rebuild", "--dir", "door"}).code, 0);
  EXPECT_TRUE(fs::is_symlink(dir.File("door/QUOTE.PTR")));
  // Writers of every directory that links there take turns beside the target.
  {
    int fd = open(dir.File("common/QUOTE.LCK").c_str(), O_RDONLY);
    ASSERT_TRUE(dos::TryLockByte(fd, 0, dos::LockKind::kShared));
    auto blocked = Quoteview({"--import", "--dir", "door", "--wait=0", "new.txt"});
    EXPECT_EQ(blocked.code, 1);
    EXPECT_NE(blocked.err.find("common/QUOTE.LCK is held by process"), std::string::npos) << blocked.err;
    close(fd);
  }

  // A second name of QUOTE.DAT shares the new quotes (written in place).
  ASSERT_EQ(link(common.c_str(), dir.File("QUOTES.BAK").c_str()), 0);
  dir.Write("again.txt", "Again\n");
  ASSERT_EQ(Quoteview({"--import", "--dir", "door", "again.txt"}).code, 0);
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTES.BAK")), "Old\r\nNew\r\nAgain\r\n");
  EXPECT_EQ(fs::hard_link_count(common), 2u);
}

TEST_F(QuoteWriters, AReaderHoldingTheLockMakesWritersGiveUpInTime) {
  dir.Write("QUOTE.DAT", "Kept\r\n");
  dir.Write("QUOTE.PTR", Index("Kept\r\n"));
  dir.Write("new.txt", "New\n");
  ASSERT_EQ(Quoteview({"--rebuild", "--dir", "."}).code, 0);  // makes the lock file
  int fd = open(dir.File("QUOTE.LCK").c_str(), O_RDONLY);
  ASSERT_TRUE(dos::TryLockByte(fd, 0, dos::LockKind::kShared));
  std::string held = "quoteview: ./QUOTE.LCK is held by process " + std::to_string(getpid());
  for (auto args : {std::vector<std::string>{"--rebuild", "--dir", ".", "--wait=0.2"},
                    std::vector<std::string>{"--import", "--dir", ".", "--wait", "0", "new.txt"}}) {
    auto run = Quoteview(args);
    EXPECT_EQ(run.code, 1) << args[0];
    EXPECT_TRUE(run.err.starts_with(held)) << run.err;
    EXPECT_TRUE(run.err.ends_with(" seconds; nothing changed\n") ||
                run.err.ends_with(" 0 seconds; nothing changed\n"))
        << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  close(fd);
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "Kept\r\n");
}

// A pid that runs no process: a child that has ended.
long GonePid() {
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST_F(QuoteWriters, TheRebuildRemovesWhatAKilledImportLeft) {
  vt::WriteQuoteFiles(dir.path(), {"One"});
  std::string stale = "QUOTE.DAT." + std::to_string(GonePid()) + ".0123456789abcdef.tmp";
  dir.Write(stale, "half an import");
  ASSERT_EQ(Quoteview({"--rebuild", "--dir", "."}).code, 0);
  EXPECT_FALSE(fs::exists(dir.File(stale)));
}

TEST_F(QuoteWriters, TheImportTakesABareCrForALineEndAndNoFileWithANul) {
  dir.Write("QUOTE.DAT", "");
  dir.Write("mac.txt", "One\rTwo\r\nThree\n\r\nFour");
  // The NUL past the first 64 KiB, which the first look does not see.
  std::string late(70 * 1024, 'x');
  for (size_t i = 79; i < late.size(); i += 80) late[i] = '\n';
  dir.Write("late.txt", late + std::string("\0", 1) + "\n");
  auto run = Quoteview({"--import", "--dir", ".", "mac.txt", "late.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("skipped, not text: late.txt"), std::string::npos) << run.out;
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "One\r\nTwo\r\nThree\r\nFour\r\n");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), Index("One\r\nTwo\r\nThree\r\nFour\r\n"));
}

// A line that never ends, fed as fast as the import reads it, or an input
// that never comes: SIGTERM ends the import anyway, with nothing changed
// and one line said.
TEST_F(QuoteWriters, TerminationEndsAnImportInsideALineThatNeverEnds) {
  dir.Write("QUOTE.DAT", "Kept\r\n");
  dir.Write("QUOTE.PTR", Index("Kept\r\n"));
  // The feeder learns of the end through EPIPE.
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  for (bool feed : {true, false}) {
    int input[2], errors[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(errors), 0);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(input[0], 0);
      dup2(errors[1], 2);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      for (int fd : {input[0], input[1], errors[0], errors[1]}) close(fd);
      execl(QUOTEVIEW_BIN, QUOTEVIEW_BIN, "--import", "--dir", dir.path().c_str(), "-", nullptr);
      _exit(127);
    }
    close(input[0]);
    close(errors[1]);
    std::atomic<long> fed{0};
    std::thread feeder([&] {
      std::string chunk(64 * 1024, 'x');
      if (!feed) chunk = "x";
      for (ssize_t n; (n = write(input[1], chunk.data(), chunk.size())) > 0;) {
        fed += n;
        if (!feed) break;
      }
    });
    while (fed < (feed ? 8 << 20 : 1)) usleep(1000);  // well inside the line
    if (!feed) usleep(50 * 1000);                     // now waiting for more
    kill(pid, SIGTERM);
    int status = 0;
    // Bounded: an import that ignores the signal is killed and fails here.
    for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10 * 1000);
    if (kill(pid, 0) == 0 && waitpid(pid, &status, WNOHANG) == 0) {
      ADD_FAILURE() << "still reading 5 seconds after SIGTERM";
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    feeder.join();
    close(input[1]);
    ASSERT_TRUE(WIFEXITED(status)) << feed;
    EXPECT_EQ(WEXITSTATUS(status), 1) << feed;
    EXPECT_EQ(viewer_test::DrainFd(errors[0]),
              "quoteview: interrupted; " + dir.File("QUOTE.DAT") + " unchanged\n")
        << feed;
    EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "Kept\r\n");
  }
  sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace
}  // namespace viewer
