#pragma once
// One caller's visit through the built door for a drop-file format: the
// drop file in a node folder, a configuration naming it, one quote, a key to
// end the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dropfiles/line_files.h"
#include "support/line_text.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace visit {

struct DropVisit {
  vt::TempDir dir;
  std::string dropPath;

  DropVisit(const std::string& dropName, const std::string& bytes,
            const std::vector<std::string>& moreConfig = {}) {
    vt::WriteQuoteFiles(dir.path(), {"A caller's quote.|  - Anon"});
    dropPath = Put(dropName, bytes);
    std::string config = dropPath + "\r\nTest Board\r\nJane\r\nDoe\r\n";
    for (const auto& l : moreConfig) config += l + "\r\n";
    dir.Write("door.cfg", config);
  }

  // Another file in the drop file's folder.
  std::string Put(const std::string& name, const std::string& bytes) const {
    return dir.Write("node1/" + name, bytes);
  }

  // The caller sees the quote, presses a key and the door ends with code 0,
  // the farewell naming `board`. The door's words: the configuration unless
  // given.
  void Run(std::vector<std::string> words = {}, const std::string& board = "Test Board") const {
    if (words.empty()) words = {dir.File("door.cfg")};
    words.insert(words.begin(), ORACLUM_BIN);
    vt::PtyProgram door(vt::RunOptions{.argv = words, .cwd = dir.path()});
    ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
    EXPECT_TRUE(door.WaitForText("A caller's quote.")) << door.Screen();
    door.Send("k");
    ASSERT_TRUE(door.WaitForText("Please wait while " + board + " reloads.")) << door.Screen();
    EXPECT_EQ(door.WaitExit(10), 0);
  }

  std::vector<std::string> DropLines() const { return linefiles::FileLines(dropPath); }
};

using vt::Joined;

inline std::string Sample(const std::string& rel) {
  return vt::ReadFile(std::string(FIXTURES_DIR) + "/realworld/" + rel);
}

// The minutes left as written back: what the drop file gave, or one less
// when a minute turned during the visit.
inline bool MinutesLeft(const std::string& written, int given) {
  return written == std::to_string(given) || written == std::to_string(given - 1);
}

}  // namespace visit
