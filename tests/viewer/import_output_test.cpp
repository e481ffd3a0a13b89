#include "viewer/import_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/temp_dir.h"

namespace viewer {
namespace {

std::string Line(int i) {
  return "quote number " + std::to_string(i) + std::string(static_cast<size_t>(i % 70), '.') + "\r\n";
}

// Many buffers go to the writing thread while quotes are read back from
// the file and from the buffer; a file's quotes taken back to its Mark leave
// neither the file nor the feed, and the bytes after a Rewind go where the
// taken-back ones were.
TEST(DataWriter, ReadBackAndRewindSeeTheBytesWritten) {
  vt::TempDir dir;
  int fd = ::open(dir.File("DATA").c_str(), O_RDWR | O_CREAT, 0644);
  int pointerFd = ::open(dir.File("PTR").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_GE(pointerFd, 0);
  constexpr int64_t kFront = 10;  // room for quotes put in front later
  quotedb::IndexFeed feed(pointerFd);
  feed.Feed(std::string(kFront - 2, 'o') + "\r\n");
  std::string expected;
  int lines = 0;
  {
    DataWriter writer(fd, kFront);
    writer.Tap(&feed);
    auto add = [&](int i) {
      ASSERT_TRUE(writer.Add(Line(i)));
      expected += Line(i);
      ++lines;
    };
    std::string scratch;
    // Each quote at once: those that filled a buffer were just handed over.
    for (int i = 0; i < 20000; ++i) {
      int64_t at = writer.Position();
      add(i);
      ASSERT_EQ(writer.ReadBack(at, Line(i).size() + 2, scratch), Line(i)) << i;
    }
    // Across the end of what the thread has and the start of the buffer.
    int64_t size = kFront + static_cast<int64_t>(expected.size());
    EXPECT_EQ(writer.ReadBack(kFront + 100, static_cast<size_t>(size), scratch), expected.substr(100));

    int64_t mark = writer.Mark();
    for (int i = 0; i < 12000; ++i) writer.Add(Line(i + 7));
    // Taken back just as a buffer has been handed over.
    writer.Add(std::string(1 << 20, 'x') + "\r\n");
    writer.Rewind(mark);
    lines = 20000;
    add(42);
    ASSERT_TRUE(writer.Flush());
    EXPECT_TRUE(writer.FeedKept());
    EXPECT_EQ(writer.Position(), kFront + static_cast<int64_t>(expected.size()));
  }
  std::string file = vt::ReadFile(dir.File("DATA"));
  ASSERT_GE(file.size(), kFront + expected.size());
  EXPECT_EQ(file.substr(kFront, expected.size()), expected);
  EXPECT_EQ(feed.Position(), kFront + static_cast<int64_t>(expected.size()));
  EXPECT_EQ(feed.Entries(), static_cast<uint32_t>(lines + 2));
  ::close(fd);
  ::close(pointerFd);
}

// A write that fails stops the adding, and Flush says why.
TEST(DataWriter, AFailedWriteStopsAddingWithItsErrno) {
  vt::TempDir dir;
  std::string path = dir.Write("DATA", "");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  DataWriter writer(fd, 0);
  int added = 0;
  while (added < 50000 && writer.Add(Line(added))) ++added;
  EXPECT_TRUE(writer.failed);
  EXPECT_LT(added, 50000);
  errno = 0;
  EXPECT_FALSE(writer.Flush());
  EXPECT_EQ(errno, EBADF);
  ::close(fd);
}

// The old quotes go in front, with CR LF when asked; a copy to a file that
// cannot be written fails with its errno.
TEST(FrontCopy, CopiesTheStartAndReportsAFailure) {
  vt::TempDir dir;
  std::string old(3 << 20, 'q');
  for (size_t i = 99; i < old.size(); i += 100) old[i] = '\n';
  old += "unended";
  int from = ::open(dir.Write("OLD", old + "ignored").c_str(), O_RDONLY);
  int to = ::open(dir.File("NEW").c_str(), O_RDWR | O_CREAT, 0644);
  int readOnly = ::open(dir.Write("RO", "").c_str(), O_RDONLY);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  ASSERT_GE(readOnly, 0);
  FrontCopy copy(from, to, static_cast<int64_t>(old.size()), true);
  EXPECT_TRUE(copy.Finish());
  EXPECT_EQ(vt::ReadFile(dir.File("NEW")), old + "\r\n");

  FrontCopy failing(from, readOnly, static_cast<int64_t>(old.size()), false);
  errno = 0;
  EXPECT_FALSE(failing.Finish());
  EXPECT_EQ(errno, EBADF);
  ::close(from);
  ::close(to);
  ::close(readOnly);
}

}  // namespace
}  // namespace viewer
