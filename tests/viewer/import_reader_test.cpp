#include "viewer/import_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dos/fd.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

// Lines as the reader's rule has them: LF, CR LF and a bare CR end one; a
// NUL ends the reading (the file is no text).
std::vector<std::string> Expected(const std::string& bytes, bool& nul) {
  std::vector<std::string> lines;
  std::string line;
  nul = false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\0') {
      nul = true;
      return lines;
    }
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Line ends and NULs at every place in and across the sixteen-byte steps
// and the reader's buffer.
TEST(LineReader, EndsLinesAtLfCrAndCrLfAndStopsAtNul) {
  std::mt19937 random(7);
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\xE9'};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    size_t length = round < 200 ? random() % 80 : 60000 + random() % 20000;
    for (size_t i = 0; i < length; ++i) {
      auto pick = random() % 40;
      bytes += pick < 6 ? alphabet[pick] : 'x';
    }
    if (round % 7 == 0 && !bytes.empty()) bytes[random() % bytes.size()] = '\0';
    vt::TempDir dir;
    dos::Fd file = dos::Fd::Open(dir.Write("in.txt", bytes), O_RDONLY);
    LineReader reader(file.get());
    std::vector<std::string> got;
    std::string line;
    bool cut = false;
    while (reader.Next(line, cut)) got.push_back(line);
    bool nul = false;
    EXPECT_EQ(got, Expected(bytes, nul)) << "round " << round;
    EXPECT_EQ(reader.SawNul(), nul) << "round " << round;
  }
}

}  // namespace
}  // namespace viewer
