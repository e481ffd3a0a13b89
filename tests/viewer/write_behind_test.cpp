#include "viewer/write_behind.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace viewer {
namespace {

// Buffers land in the order handed over, a later one over an earlier one
// where they meet, and the feed sees each buffer's bytes from its feedFrom
// on, in the same order.
TEST(WriteBehind, WritesAndFeedsInTheOrderHandedOver) {
  vt::TempDir dir;
  int fd = ::open(dir.File("DATA").c_str(), O_RDWR | O_CREAT, 0644);
  int pointerFd = ::open(dir.File("PTR").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_GE(pointerFd, 0);
  quotedb::IndexFeed feed(pointerFd);
  std::string expected;
  {
    WriteBehind behind(fd);
    std::string buffer;
    for (int i = 0; i < 2000; ++i) {
      buffer = std::string(static_cast<size_t>(100 + i % 50), static_cast<char>('a' + i % 26)) + "\r\n";
      int64_t at = static_cast<int64_t>(expected.size());
      expected += buffer;
      ASSERT_TRUE(behind.Hand(buffer, at, &feed));
      EXPECT_TRUE(buffer.empty());
    }
    // Over the last line but its end: the feed has seen those bytes already.
    size_t last = expected.rfind('\n', expected.size() - 2) + 1;
    buffer = std::string(expected.size() - last - 2, 'Z') + "\r\n";
    expected.replace(last, buffer.size(), buffer);
    ASSERT_TRUE(behind.Hand(buffer, static_cast<int64_t>(last), &feed, buffer.size()));
    ASSERT_TRUE(behind.Wait());
  }
  EXPECT_EQ(vt::ReadFile(dir.File("DATA")), expected);
  EXPECT_EQ(feed.Position(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(feed.Entries(), 2001u);
  ::close(fd);
  ::close(pointerFd);
}

// A write that fails is reported by the next hand-over or wait, with its
// errno, and nothing is written after it.
TEST(WriteBehind, AFailedWriteIsReportedOnceItIsKnownAndStopsTheRest) {
  vt::TempDir dir;
  std::string path = dir.Write("DATA", "");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  WriteBehind behind(fd);
  std::string buffer = "first\r\n";
  behind.Hand(buffer, 0);
  EXPECT_FALSE(behind.Wait());
  EXPECT_EQ(behind.Error(), EBADF);
  buffer = "second\r\n";
  EXPECT_FALSE(behind.Hand(buffer, 7));
  EXPECT_FALSE(behind.Wait());
  EXPECT_EQ(vt::ReadFile(path), "");
  ::close(fd);
}

}  // namespace
}  // namespace viewer
