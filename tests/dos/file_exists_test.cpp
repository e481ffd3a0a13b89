#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "dos/services.h"
#include "temp_dir.h"

namespace {

using dos::FileExists;
using dos_test::TempDir;

TEST(FileExists, AnswersMinusOneOnlyForAReadableFile) {
  TempDir dir;
  std::string file = dir.MakeFile("QUOTE.DAT", 10);
  std::string empty = dir.MakeFile("EMPTY.DAT");
  std::string sub = dir.MakeDir("SUB");
  ASSERT_EQ(symlink((dir / "GONE").c_str(), (dir / "DANGLING").c_str()), 0);

  EXPECT_EQ(FileExists(file), -1);
  EXPECT_EQ(FileExists(empty), -1);
  EXPECT_EQ(FileExists(sub), 0) << "a directory cannot be opened as a file";
  EXPECT_EQ(FileExists(dir / "MISSING"), 0);
  EXPECT_EQ(FileExists(dir / "DANGLING"), 0);
  EXPECT_EQ(FileExists(file + "/x"), 0) << "path through a file";
  EXPECT_EQ(FileExists(""), 0);
  EXPECT_EQ(FileExists(std::string("\0", 1) + file), 0);
}

TEST(FileExists, UnreadableFileCountsAsAbsent) {
  if (dos_test::RunningAsRoot()) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  std::string file = dir.MakeFile("LOCKED.DAT", 3);
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  EXPECT_EQ(FileExists(file), 0);
}

TEST(FileExists, UsesAtMost79CharactersOfTheName) {
  TempDir dir;
  // Name the file by exactly the first 79 characters of a 100-character name.
  std::string prefix = dir.Path() + "/";
  ASSERT_LT(prefix.size(), 70u);
  std::string name79 = prefix + std::string(79 - prefix.size(), 'q');
  dir.MakeFile(name79.substr(prefix.size()), 1);
  std::string name100 = name79 + std::string(21, 'z');
  EXPECT_EQ(FileExists(name100), -1);

  // And a file whose full name is longer is not found by that name.
  std::string longName = prefix + std::string(100 - prefix.size(), 'L');
  dir.MakeFile(longName.substr(prefix.size()), 1);
  EXPECT_EQ(FileExists(longName), 0);
}

TEST(FileExists, NulEndsTheName) {
  TempDir dir;
  std::string file = dir.MakeFile("A.DAT");
  EXPECT_EQ(FileExists(file + std::string("\0junk", 5)), -1);
}

}  // namespace
