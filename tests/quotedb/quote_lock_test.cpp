#include "quotedb/quote_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/fake_clock.h"
#include "dos/file_lock.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

// Another process holding `kind` on `byte` of the lock file until the
// object goes: locks of the test's own process would never conflict.
class LockHolder {
 public:
  LockHolder(const std::string& path, off_t byte, dos::LockKind kind, int flags = O_RDONLY) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(release_[1]);
      int fd = open(path.c_str(), flags);
      char ok = fd >= 0 && dos::TryLockByte(fd, byte, kind) ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      char c;
      (void)!read(release_[0], &c, 1);
      _exit(0);
    }
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    taken = ok == 'y';
    close(ready[0]);
    close(ready[1]);
  }
  ~LockHolder() {
    close(release_[1]);
    waitpid(pid_, nullptr, 0);
    close(release_[0]);
  }
  pid_t pid() const { return pid_; }
  bool taken = false;

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
};

TEST(QuoteLock, AReaderHoldingTheLockMakesAWriterGiveUpNamingIt) {
  vt::TempDir dir;
  std::string data = dir.Write("QUOTE.DAT", "q\r\n");
  ASSERT_EQ(chmod(data.c_str(), 0664), 0);
  dos::FakeClock clock;
  {
    WriterLock first(data, 1, clock);
    ASSERT_TRUE(first.Ok()) << first.Error();
  }
  std::string lock = dir.File("QUOTE.LCK");
  struct stat st {};
  ASSERT_EQ(stat(lock.c_str(), &st), 0);
  // Writable as QUOTE.DAT is (the group here), readable by all, no more.
  EXPECT_EQ(st.st_mode & 0777, 0664u);

  // Who can only read the file cannot hold it exclusively.
  EXPECT_FALSE(LockHolder(lock, 0, dos::LockKind::kExclusive).taken);
  // Shared, it keeps writers out, and they wait a bounded time.
  LockHolder reader(lock, 0, dos::LockKind::kShared);
  ASSERT_TRUE(reader.taken);
  double start = clock.Monotonic();
  WriterLock writer(data, 2.5, clock);
  EXPECT_EQ(writer.outcome(), WriterLock::Outcome::kTimedOut);
  EXPECT_DOUBLE_EQ(clock.Monotonic() - start, 2.5);
  EXPECT_EQ(writer.Error().find(lock + " is held by process " + std::to_string(reader.pid())), 0u)
      << writer.Error();
  EXPECT_TRUE(writer.Error().ends_with("; waited 2.5 seconds")) << writer.Error();
}

TEST(QuoteLock, ADoorReadsWithoutTheLockAfterATenthOfASecond) {
  vt::TempDir dir;
  std::string data = dir.Write("QUOTE.DAT", "q\r\n");
  dos::FakeClock clock;
  std::string lock = dir.File("QUOTE.LCK");
  EXPECT_FALSE(PairReadLock(lock, clock).Held());  // no writer has made it yet
  { WriterLock made(data, 1, clock); }
  EXPECT_TRUE(PairReadLock(lock, clock).Held());

  {
    LockHolder writer(lock, 1, dos::LockKind::kExclusive, O_RDWR);
    ASSERT_TRUE(writer.taken);
    double start = clock.Monotonic();
    EXPECT_FALSE(PairReadLock(lock, clock).Held());
    EXPECT_NEAR(clock.Monotonic() - start, kDoorLockWaitSeconds, 0.005);
  }
  // A writer still reading its input (its turn, byte 0) keeps no door out.
  LockHolder turn(lock, 0, dos::LockKind::kExclusive, O_RDWR);
  ASSERT_TRUE(turn.taken);
  EXPECT_TRUE(PairReadLock(lock, clock).Held());
}

}  // namespace
}  // namespace quotedb
