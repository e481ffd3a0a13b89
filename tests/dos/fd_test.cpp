/*
 * Tests the owning descriptor class dos::Fd: reads and writes at offsets, ownership through moves
 * and closing, and the opening of regular files. Failed opens and writes arrive as RunError with a
 * BASIC error number, while Close() reports through its result.
 */
#include "dos/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/run_error.h"
#include "support/temp_dir.h"

namespace {

TEST(Fd, WritesAndReadsAtOffsetsAndClosesOnceWhenMoved) {
  vt::TempDir dir;
  std::string path = dir.Write("f", "0123456789");
  int raw = -1;
  {
    dos::Fd fd = dos::Fd::Open(path, O_RDWR);
    // Overwrites "45" at offset 4, giving 0123ab6789; reading from offset 3 then finds 10 - 3 = 7
    // bytes, though 16 were asked for.
    fd.WriteAll("ab", 4);
    char buf[16];
    EXPECT_EQ(fd.ReadAt(buf, sizeof buf, 3), 7u);  // fewer only at the end
    EXPECT_EQ(std::string(buf, 7), "3ab6789");
    dos::Fd moved = std::move(fd);
    EXPECT_FALSE(fd.valid());
    raw = moved.get();
    EXPECT_GE(fcntl(raw, F_GETFD), 0);
  }
  // The bare number is checked after both objects are gone. Nothing may open a descriptor between
  // the closing brace and this line, or the system could hand out the same number again.
  EXPECT_EQ(fcntl(raw, F_GETFD), -1);  // closed with its last owner
  EXPECT_EQ(vt::ReadFile(path), "0123ab6789");
}

TEST(Fd, FailuresAreRunErrors) {
  vt::TempDir dir;
  try {
    dos::Fd::Open(dir.File("missing"), O_RDONLY);
    ADD_FAILURE() << "opened";
  } catch (const dos::RunError& e) {
    EXPECT_EQ(e.ErrNum, dos::kFileNotFound);
  }
  dos::Fd readOnly = dos::Fd::Open(dir.Write("r", "x"), O_RDONLY);
  EXPECT_THROW(readOnly.WriteAll("y"), dos::RunError);
}

// A close's failure answers for late write errors (the viewer says "Error
// closing file"); the descriptor is gone either way.
TEST(Fd, CloseSaysWhetherTheSystemClosedIt) {
  vt::TempDir dir;
  dos::Fd file = dos::Fd::Open(dir.Write("f", "x"), O_RDONLY);
  EXPECT_TRUE(file.Close());
  EXPECT_TRUE(file.Close());  // nothing left to close
  dos::Fd stale(1 << 20);     // no such descriptor
  EXPECT_FALSE(stale.Close());
  // Even a failed close gives up the number, so the destructor does not try it a second time.
  EXPECT_FALSE(stale.valid());
}

TEST(Fd, OnlyARegularFileOpensAsOneAndNothingWaitsForAPeer) {
  vt::TempDir dir;
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // The FIFO has no peer, so a blocking open in either direction would hang the test. Every case
  // must end in the same error, whatever the system itself says.
  struct {
    std::string path;
    int flags;
  } cases[] = {{fifo, O_RDONLY},
               {fifo, O_WRONLY | O_APPEND | O_CREAT},
               {dir.path(), O_RDONLY},
               {"/dev/null", O_RDONLY},
               {"/dev/null", O_WRONLY}};
  for (const auto& c : cases) {
    try {
      dos::Fd::OpenRegular(c.path, c.flags);
      ADD_FAILURE() << "opened " << c.path;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.ErrNum, dos::kPathFileAccessError) << c.path;
    }
  }
  dos::Fd fd = dos::Fd::OpenRegular(dir.File("new"), O_WRONLY | O_CREAT);
  EXPECT_EQ(fcntl(fd.get(), F_GETFL) & O_NONBLOCK, 0) << "blocking again, as asked";
  fd.WriteAll("abcdef");
  fd.Truncate(2);
  fd.Sync();
  EXPECT_EQ(vt::ReadFile(dir.File("new")), "ab");
}

}  // namespace
