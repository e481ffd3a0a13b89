/*
 * Tests FileExists, which answers in BASIC style: -1 for yes and 0 for no. What counts is whether
 * the name, ended at a NUL or after 79 characters, can be opened for reading as a file.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "dos/file_exists.h"
#include "support/temp_dir.h"

namespace {

using dos::FileExists;
using vt::TempDir;

std::string Bytes(std::size_t n) { return std::string(n, 'x'); }

std::string MakeDir(const TempDir& dir, const std::string& name) {
  std::filesystem::create_directories(dir.File(name));
  return dir.File(name);
}

TEST(FileExists, AnswersMinusOneOnlyForAReadableFile) {
  TempDir dir;
  std::string file = dir.Write("QUOTE.DAT", Bytes(10));
  std::string empty = dir.Write("EMPTY.DAT", "");
  std::string sub = MakeDir(dir, "SUB");
  ASSERT_EQ(symlink(dir.File("GONE").c_str(), dir.File("DANGLING").c_str()), 0);

  EXPECT_EQ(FileExists(file), -1);
  EXPECT_EQ(FileExists(empty), -1);
  EXPECT_EQ(FileExists(sub), 0) << "a directory cannot be opened as a file";
  EXPECT_EQ(FileExists(dir.File("MISSING")), 0);
  EXPECT_EQ(FileExists(dir.File("DANGLING")), 0);
  EXPECT_EQ(FileExists(file + "/x"), 0) << "path through a file";
  EXPECT_EQ(FileExists(""), 0);
  // The leading NUL leaves an empty name, so the answer is 0 although a real file name follows.
  // The explicit length is what keeps the NUL in the string.
  EXPECT_EQ(FileExists(std::string("\0", 1) + file), 0);
}

TEST(FileExists, UnreadableFileCountsAsAbsent) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir dir;
  std::string file = dir.Write("LOCKED.DAT", Bytes(3));
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  EXPECT_EQ(FileExists(file), 0);
}

TEST(FileExists, UsesAtMost79CharactersOfTheName) {
  TempDir dir;
  // Name the file by exactly the first 79 characters of a 100-character name.
  std::string prefix = dir.path() + "/";
  // Keeps 79 - prefix.size() from wrapping below zero and leaves at least ten characters for the
  // file's own name.
  ASSERT_LT(prefix.size(), 70u);
  std::string name79 = prefix + std::string(79 - prefix.size(), 'q');
  dir.Write(name79.substr(prefix.size()), Bytes(1));
  std::string name100 = name79 + std::string(21, 'z');
  EXPECT_EQ(FileExists(name100), -1);

  // And a file whose full name is longer is not found by that name.
  std::string longName = prefix + std::string(100 - prefix.size(), 'L');
  dir.Write(longName.substr(prefix.size()), Bytes(1));
  // The file exists under its 100 characters, but the lookup uses the first 79, and no file has
  // that name.
  EXPECT_EQ(FileExists(longName), 0);
}

TEST(FileExists, NulEndsTheName) {
  TempDir dir;
  std::string file = dir.Write("A.DAT", "");
  // The length 5 keeps the NUL and "junk" in the argument; the lookup stops at the NUL and finds
  // the empty file.
  EXPECT_EQ(FileExists(file + std::string("\0junk", 5)), -1);
}

}  // namespace
