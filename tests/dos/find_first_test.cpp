/*
 * Runs real searches over files in temporary directories and checks both the result number and the
 * size left in the search record. Find and LastSize work on one shared record, so a size speaks of
 * the last search that succeeded, not of the last call. Test files differ in length so that the
 * size also tells which of them was found.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos/find_first.h"
#include "support/temp_dir.h"

namespace {

using vt::TempDir;

std::string Bytes(std::size_t n) { return std::string(n, 'x'); }

std::string MakeDir(const TempDir& dir, const std::string& name) {
  std::filesystem::create_directories(dir.File(name));
  return dir.File(name);
}

// The record the searches of a test share, as one program's would.
dos::SearchRecord shared;

// The result starts at -1, which no test expects, so a search that leaves it unset fails the
// check.
int Find(const std::string& wanted, int attributes = 0) {
  int result = -1;
  dos::FindFirst(wanted, attributes, result, shared);
  return result;
}

int32_t LastSize() {
  int32_t size = -1;
  dos::FileSize(shared, size);
  return size;
}

// Uses a record of its own, because the shared one may still hold an entry from another test.
TEST(FindFirst, SizeIsZeroBeforeAnySuccessfulSearch) {
  dos::SearchRecord fresh;
  int result = -1;
  dos::FindFirst("", 0, result, fresh);
  dos::FindFirst("/no/such/dir/X", 0, result, fresh);
  int32_t size = -1;
  dos::FileSize(fresh, size);
  EXPECT_EQ(size, 0);
}

// A plain name that is not found gives 2, while a wildcard that matches nothing gives 18. A
// directory part that is missing, or that is a file as in QUOTE.PTR/X, gives 3 in both cases.
TEST(FindFirst, ResultNumbers) {
  TempDir dir;
  std::string file = dir.Write("QUOTE.PTR", Bytes(12));
  MakeDir(dir, "SUB");
  struct Case {
    std::string wanted;
    int result;
  } cases[] = {
      {file, 0},
      {dir.File("Q*.P?R"), 0},
      {dir.File("*.*"), 0},
      {"", 2},
      {dir.File("MISSING.DAT"), 2},
      {dir.File("SUB"), 2},  // directories are not normal files
      {dir.path() + "/", 2},
      {dir.File("*.DAT"), 18},
      {dir.File("NOSUCH/QUOTE.PTR"), 3},
      {dir.File("NOSUCH/*.*"), 3},
      {file + "/X", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(Find(c.wanted), c.result) << c.wanted;
}

TEST(FindFirst, DirectoryAttributeFindsDirectories) {
  TempDir dir;
  MakeDir(dir, "SUB");
  EXPECT_EQ(Find(dir.File("S*")), 18);
  EXPECT_EQ(Find(dir.File("S*"), 0x10), 0);
}

TEST(FindFirst, StarDotStarMatchesNamesWithoutADot) {
  TempDir dir;
  dir.Write("README", Bytes(6));
  EXPECT_EQ(Find(dir.File("*.*")), 0);
  EXPECT_EQ(LastSize(), 6);
  EXPECT_EQ(Find(dir.File("READ*.*")), 0);
}

// A bare star passes over .hidden unless the attributes include 0x02; a pattern that spells out
// the leading dot needs no attribute.
TEST(FindFirst, DotFilesOnlyForPatternsWithADot) {
  TempDir dir;
  dir.Write(".hidden", Bytes(4));
  EXPECT_EQ(Find(dir.File("*")), 18);
  EXPECT_EQ(Find(dir.File("*"), 0x02), 0);
  EXPECT_EQ(Find(dir.File(".h*")), 0);
  EXPECT_EQ(Find(dir.File(".hidden")), 0);
}

TEST(FindFirst, OtherCaseOnlyWhenTheExactNameIsMissing) {
  TempDir dir;
  dir.Write("QUOTE.DAT", Bytes(5));
  EXPECT_EQ(Find(dir.File("quote.dat")), 0);
  EXPECT_EQ(LastSize(), 5);
  EXPECT_EQ(Find(dir.File("quote.*")), 0);
  EXPECT_EQ(LastSize(), 5);

  // From here two files differ only in case, which needs a file system that keeps such names
  // apart. Sizes 3 and 5 show that the exact spelling wins, for wildcards too.
  dir.Write("quote.dat", Bytes(3));
  EXPECT_EQ(Find(dir.File("quote.dat")), 0);
  EXPECT_EQ(LastSize(), 3);
  EXPECT_EQ(Find(dir.File("QUOTE.DAT")), 0);
  EXPECT_EQ(LastSize(), 5);
  EXPECT_EQ(Find(dir.File("q*.dat")), 0);
  EXPECT_EQ(LastSize(), 3);
  EXPECT_EQ(Find(dir.File("Quote.Dat")), 0);  // either will do; one is found
}

TEST(FindFirst, FailedSearchKeepsTheLastEntry) {
  TempDir dir;
  dir.Write("QUOTE.PTR", Bytes(40));
  ASSERT_EQ(Find(dir.File("QUOTE.PTR")), 0);
  EXPECT_EQ(Find(dir.File("NONE.PTR")), 2);
  EXPECT_EQ(Find(""), 2);
  EXPECT_EQ(Find(dir.File("*.X")), 18);
  EXPECT_EQ(LastSize(), 40);
}

TEST(FindFirst, SearchesTheCurrentDirectoryWithoutAPath) {
  TempDir dir;
  dir.Write("QUOTE.DAT", Bytes(7));
  std::string saved = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  int found = Find("QUOTE.DAT");
  int wild = Find("*.DAT");
  int32_t size = LastSize();
  // The old directory is restored before the results are checked, since the working directory
  // belongs to the whole process and this one is about to be removed.
  ASSERT_EQ(chdir(saved.c_str()), 0);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(wild, 0);
  EXPECT_EQ(size, 7);
}

TEST(FindFirst, UsesAtMost79CharactersOfTheSpec) {
  TempDir dir;
  std::string prefix = dir.path() + "/";
  // The whole path, not just the name, comes to 79 characters: a prefix of 20 gets 59 letters q.
  // The prefix must be shorter than 79, as the subtraction is unsigned.
  std::string name79 = prefix + std::string(79 - prefix.size(), 'q');
  dir.Write(name79.substr(prefix.size()), Bytes(9));
  EXPECT_EQ(Find(name79 + std::string(21, 'z')), 0);
  EXPECT_EQ(LastSize(), 9);
}

TEST(FindFirst, UnreadableDirectoryIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  TempDir dir;
  std::string sub = MakeDir(dir, "LOCKED");
  ASSERT_EQ(chmod(sub.c_str(), 0), 0);
  EXPECT_EQ(Find(sub + "/*.*"), 5);
  // Gives the permissions back so that the directory can be opened and removed.
  chmod(sub.c_str(), 0700);
}

}  // namespace
