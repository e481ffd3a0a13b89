/*
 * Checks that files in a TempDir keep their bytes and vanish with it, and that the quote index
 * matches its data.
 */
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(TempDir, WritesFilesAndRemovesEverythingAtTheEnd) {
  std::string path;
  {
    vt::TempDir dir;
    path = dir.path();
    // The explicit length carries the NUL, where a plain literal would stop.
    std::string file = dir.Write("sub/A.TXT", std::string("x\0y\r\n", 5));
    EXPECT_EQ(file, path + "/sub/A.TXT");
    EXPECT_EQ(vt::ReadFile(file), std::string("x\0y\r\n", 5));
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_THROW(vt::ReadFile(path + "/sub/A.TXT"), std::runtime_error);
}

TEST(WriteQuoteFiles, IndexesEveryLineAndEndsWithTheFileSize) {
  vt::TempDir dir;
  vt::WriteQuoteFiles(dir.path(), {"one", "", "three"});
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.DAT")), "one\r\n\r\nthree\r\n");
  // The lines end at 5, 7 and 14, the last written in octal as \16.
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), std::string("\0\0\0\0\5\0\0\0\7\0\0\0\16\0\0\0", 16));
}

}  // namespace
