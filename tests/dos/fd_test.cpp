#include "dos/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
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
    fd.WriteAll("ab", 4);
    char buf[16];
    EXPECT_EQ(fd.ReadAt(buf, sizeof buf, 3), 7u);  // fewer only at the end
    EXPECT_EQ(std::string(buf, 7), "3ab6789");
    dos::Fd moved = std::move(fd);
    EXPECT_FALSE(fd.valid());
    raw = moved.get();
    EXPECT_GE(fcntl(raw, F_GETFD), 0);
  }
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

}  // namespace
