/*
 * Checks that SplitPath cuts a path at its last slash and that DirectoryOf gives the same folder:
 * "." for a bare name, "/" for a file in the root.
 */
#include "dos/path_parts.h"

#include <gtest/gtest.h>

namespace {

TEST(PathParts, FolderAndName) {
  const std::pair<std::string, std::pair<std::string, std::string>> cases[] = {
      {"QUOTE.DAT", {".", "QUOTE.DAT"}},
      {"/QUOTE.DAT", {"/", "QUOTE.DAT"}},
      {"/bbs/doors/QUOTE.DAT", {"/bbs/doors", "QUOTE.DAT"}},
      {"data/", {"data", ""}},
  };
  for (const auto& [path, parts] : cases) {
    EXPECT_EQ(dos::SplitPath(path), parts) << path;
    EXPECT_EQ(dos::DirectoryOf(path), parts.first) << path;
  }
}

}  // namespace
