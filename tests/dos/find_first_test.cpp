#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dos/services.h"
#include "temp_dir.h"

namespace {

using dos_test::TempDir;

int Find(const std::string& wanted, int attributes = 0) {
  int result = -1;
  dos::FindFirst(wanted, attributes, result);
  return result;
}

int32_t LastSize() {
  int32_t size = -1;
  dos::FileSize(size);
  return size;
}

TEST(FindFirst, SizeIsZeroBeforeAnySuccessfulSearch) {
  // A fresh process, so that no other test's search has filled the record.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int result;
        dos::FindFirst("", 0, result);
        dos::FindFirst("/no/such/dir/X", 0, result);
        std::exit(LastSize() == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(FindFirst, ResultNumbers) {
  TempDir dir;
  std::string file = dir.MakeFile("QUOTE.PTR", 12);
  dir.MakeDir("SUB");
  struct Case {
    std::string wanted;
    int result;
  } cases[] = {
      {file, 0},
      {dir / "Q*.P?R", 0},
      {dir / "*.*", 0},
      {"", 2},
      {dir / "MISSING.DAT", 2},
      {dir / "SUB", 2},  // directories are not normal files
      {dir.Path() + "/", 2},
      {dir / "*.DAT", 18},
      {dir / "NOSUCH/QUOTE.PTR", 3},
      {dir / "NOSUCH/*.*", 3},
      {file + "/X", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.wanted), c.result) << c.wanted;
}

TEST(FindFirst, DirectoryAttributeFindsDirectories) {
  TempDir dir;
  dir.MakeDir("SUB");
  EXPECT_EQ(Find(dir / "S*"), 18);
  EXPECT_EQ(Find(dir / "S*", 0x10), 0);
}

TEST(FindFirst, StarDotStarMatchesNamesWithoutADot) {
  TempDir dir;
  dir.MakeFile("README", 6);
  EXPECT_EQ(Find(dir / "*.*"), 0);
  EXPECT_EQ(LastSize(), 6);
  EXPECT_EQ(Find(dir / "READ*.*"), 0);
}

TEST(FindFirst, DotFilesOnlyForPatternsWithADot) {
  TempDir dir;
  dir.MakeFile(".hidden", 4);
  EXPECT_EQ(Find(dir / "*"), 18);
  EXPECT_EQ(Find(dir / "*", 0x02), 0);
  EXPECT_EQ(Find(dir / ".h*"), 0);
  EXPECT_EQ(Find(dir / ".hidden"), 0);
}

TEST(FindFirst, OtherCaseOnlyWhenTheExactNameIsMissing) {
  TempDir dir;
  dir.MakeFile("QUOTE.DAT", 5);
  EXPECT_EQ(Find(dir / "quote.dat"), 0);
  EXPECT_EQ(LastSize(), 5);
  EXPECT_EQ(Find(dir / "quote.*"), 0);
  EXPECT_EQ(LastSize(), 5);

  dir.MakeFile("quote.dat", 3);
  EXPECT_EQ(Find(dir / "quote.dat"), 0);
  EXPECT_EQ(LastSize(), 3);
  EXPECT_EQ(Find(dir / "QUOTE.DAT"), 0);
  EXPECT_EQ(LastSize(), 5);
  EXPECT_EQ(Find(dir / "q*.dat"), 0);
  EXPECT_EQ(LastSize(), 3);
  EXPECT_EQ(Find(dir / "Quote.Dat"), 0);  // either will do; one is found
}

TEST(FindFirst, FailedSearchKeepsTheLastEntry) {
  TempDir dir;
  dir.MakeFile("QUOTE.PTR", 40);
  ASSERT_EQ(Find(dir / "QUOTE.PTR"), 0);
  EXPECT_EQ(Find(dir / "NONE.PTR"), 2);
  EXPECT_EQ(Find(""), 2);
  EXPECT_EQ(Find(dir / "*.X"), 18);
  EXPECT_EQ(LastSize(), 40);
}

TEST(FindFirst, SearchesTheCurrentDirectoryWithoutAPath) {
  TempDir dir;
  dir.MakeFile("QUOTE.DAT", 7);
  std::string saved = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  int found = Find("QUOTE.DAT");
  int wild = Find("*.DAT");
  int32_t size = LastSize();
  ASSERT_EQ(chdir(saved.c_str()), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(wild, 0);
  EXPECT_EQ(size, 7);
}

TEST(FindFirst, UsesAtMost79CharactersOfTheSpec) {
  TempDir dir;
  std::string prefix = dir.Path() + "/";
  std::string name79 = prefix + std::string(79 - prefix.size(), 'q');
  dir.MakeFile(name79.substr(prefix.size()), 9);
  EXPECT_EQ(Find(name79 + std::string(21, 'z')), 0);
  EXPECT_EQ(LastSize(), 9);
}

TEST(FindFirst, UnreadableDirectoryIsAccessDenied) {
  if (dos_test::RunningAsRoot()) GTEST_SKIP() << "root reads every directory";
  TempDir dir;
  std::string sub = dir.MakeDir("LOCKED");
  ASSERT_EQ(chmod(sub.c_str(), 0), 0);
  EXPECT_EQ(Find(sub + "/*.*"), 5);
  chmod(sub.c_str(), 0700);
}

}  // namespace
