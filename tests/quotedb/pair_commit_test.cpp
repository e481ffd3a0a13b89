#include "quotedb/pair_commit.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/fake_clock.h"
#include "dos/fd.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

std::unique_ptr<dos::FileReplacement> NewContent(const std::string& target, std::string_view bytes) {
  int error = 0;
  std::unique_ptr<dos::FileReplacement> file = dos::FileReplacement::Begin(target, error);
  EXPECT_TRUE(file) << error;
  if (file) dos::Fd(::dup(file->Fd())).WriteAll(bytes);
  return file;
}

// A file with a second name keeps its inode: only the bytes past what the
// old one shares are written, the rest stays, and the other name sees it.
TEST(CommitQuoteFiles, AHardLinkedFileIsWrittenInPlaceFromWhereItChanges) {
  vt::TempDir dir;
  std::string target = dir.Write("QUOTE.DAT", "first\r\nold tail that is longer\r\n");
  ASSERT_EQ(::link(target.c_str(), dir.File("OTHER.DAT").c_str()), 0);
  struct stat before {};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  dos::FakeClock clock;
  WriterLock lock(target, 1, clock);
  ASSERT_TRUE(lock.Ok()) << lock.Error();
  auto file = NewContent(target, "first\r\nnew\r\n");
  std::string error;
  bool partly = false;
  ASSERT_TRUE(CommitQuoteFiles(lock, {{target, file.get(), 7}}, error, partly)) << error;
  struct stat after {};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(vt::ReadFile(dir.File("OTHER.DAT")), "first\r\nnew\r\n");
}

// Nothing is sent to a FIFO under a quote file's name, even with a reader
// at its other end.
TEST(CommitQuoteFiles, AFifoInTheFilesPlaceIsRefusedUnwritten) {
  vt::TempDir dir;
  std::string target = dir.File("QUOTE.PTR");
  ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
  dos::Fd reader(::open(target.c_str(), O_RDONLY | O_NONBLOCK));
  ASSERT_TRUE(reader.valid());
  dos::FakeClock clock;
  WriterLock lock(dir.File("QUOTE.DAT"), 1, clock);
  ASSERT_TRUE(lock.Ok()) << lock.Error();
  auto file = NewContent(dir.File("QUOTE.NEW"), "1234");
  std::string error;
  bool partly = false;
  EXPECT_FALSE(CommitQuoteFiles(lock, {{target, file.get()}}, error, partly));
  EXPECT_EQ(error, "cannot write " + target + ": not a regular file");
  char byte;
  EXPECT_LE(::read(reader.get(), &byte, 1), 0);
}

}  // namespace
}  // namespace quotedb
