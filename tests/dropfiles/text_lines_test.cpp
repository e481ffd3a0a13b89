/*
 * Exercises three helpers on real files in a temporary directory: ReadTextLines splits a file and
 * reports its line end, WriteTextLines joins lines again, and SiblingPath settles the letter case
 * of a neighbouring file's name.
 */
#include "dropfiles/text_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "dropfiles/drop_lines.h"
#include "support/temp_dir.h"

namespace dropfiles {
namespace {

// Reading stops at the 0x1a byte wherever it stands: "b\x1a junk" is cut to "b" and the "c" after
// it is dropped. An empty file gives no lines and CR LF as its line end.
TEST(TextLines, LineEndsOfEveryKindAndADosEndOfFileMark) {
  vt::TempDir dir;
  struct {
    const char* bytes;
    std::vector<std::string> lines;
    const char* end;
  } cases[] = {{"a\r\nb\r\n", {"a", "b"}, "\r\n"},
               {"a\nb", {"a", "b"}, "\n"},
               {"a\rb\r", {"a", "b"}, "\r"},
               {"a\r\nb\r\n\x1a", {"a", "b"}, "\r\n"},
               {"a\r\nb\x1a junk\r\nc\r\n", {"a", "b"}, "\r\n"},
               {"", {}, "\r\n"}};
  for (const auto& c : cases) {
    std::string path = dir.Write("f", c.bytes);
    TextLines t = ReadTextLines(path, 10);
    EXPECT_EQ(t.Lines, c.lines) << c.bytes;
    EXPECT_EQ(t.LineEnd, c.end) << c.bytes;
  }
}

TEST(TextLines, WriteBackThroughALinkReachesTheFileTheBbsReads) {
  vt::TempDir dir;
  std::string target = dir.Write("node1/DOOR.SYS", "old\r\n");
  std::string link = dir.File("DOOR.SYS");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  WriteTextLines(link, {"new"}, "\r\n");
  EXPECT_EQ(vt::ReadFile(target), "new\r\n");
  char buf[512];
  EXPECT_GT(::readlink(link.c_str(), buf, sizeof buf), 0);  // still a link
}

TEST(TextLines, SiblingFilesFollowTheHostsLetterCase) {
  vt::TempDir dir;
  std::string d = dir.path() + "/";
  EXPECT_EQ(SiblingPath(d, "PCBOARD.SYS"), d + "PCBOARD.SYS");  // neither: the usual name
  dir.Write("pcboard.sys", "");
  EXPECT_EQ(SiblingPath(d, "PCBOARD.SYS"), d + "pcboard.sys");
  // Both spellings now exist side by side, which takes a case-sensitive file system.
  dir.Write("PCBOARD.SYS", "");
  EXPECT_EQ(SiblingPath(d, "PCBOARD.SYS"), d + "PCBOARD.SYS");
}

}  // namespace
}  // namespace dropfiles
