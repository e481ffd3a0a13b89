#include "viewer/duplicate_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "viewer/import_output.h"

namespace viewer {
namespace {

// Every old line is known, whatever its line end, and a line that differs
// only past the first word or by its length is not. The file starts with
// long lines and goes on with short ones, so the table sized by its start
// is too small and has to grow on the way.
TEST(KnownQuotes, EveryOldLineThroughATableThatGrows) {
  vt::TempDir dir;
  std::vector<std::string> lines;
  std::string data;
  for (int i = 0; i < 300; ++i)
    lines.push_back(std::string(1000, static_cast<char>('a' + i % 26)) + std::to_string(i));
  for (int i = 0; i < 60000; ++i) lines.push_back("q" + std::to_string(i));
  for (size_t i = 0; i < lines.size(); ++i) data += lines[i] + (i % 3 == 0 ? "\n" : "\r\n");
  data += "last without a line end";
  lines.push_back("last without a line end");
  std::string path = dir.Write("QUOTE.DAT", data);
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int64_t size = static_cast<int64_t>(data.size());
  DataWriter writer(-1, size);
  KnownQuotes known(fd, size, size, writer);
  ASSERT_TRUE(known.LoadOld(0));
  for (const std::string& line : lines) ASSERT_TRUE(known.Has(line, QuoteHash(line))) << line;
  for (std::string other : {"q600000", "q1 ", "q", "last without a line", "", "\r"})
    EXPECT_FALSE(known.Has(other, QuoteHash(other))) << other;
  ::close(fd);
}

// Lines "f<n>" of about a hundred bytes up to `at` exactly, the last one
// made to fit.
void FillTo(std::string& data, std::vector<std::string>& lines, size_t at) {
  while (data.size() < at) {
    std::string line = "f" + std::to_string(lines.size());
    size_t room = at - data.size() - 1;
    line.resize(room - line.size() < 200 ? room : 100, '.');
    data += line + "\n";
    lines.push_back(line);
  }
}

// A file large enough to be hashed in four parts, with a CR LF just before
// the first part's end, an LF on the second's and a line too long to be
// known across the third's: every line is known once the parts are in, and
// no part takes a line begun in the part before it for one of its own.
TEST(KnownQuotes, APartsEdgeNeitherLosesNorSplitsALine) {
  vt::TempDir dir;
  constexpr size_t kPart = 8600000;
  std::vector<std::string> lines;
  std::string data;
  FillTo(data, lines, kPart - 20);
  data += std::string(18, 'a') + "\r\n";
  lines.push_back(std::string(18, 'a'));
  FillTo(data, lines, 2 * kPart - 20);
  data += std::string(20, 'b') + "\n";
  lines.push_back(std::string(20, 'b'));
  FillTo(data, lines, 3 * kPart - 250000);
  std::string tooLong = std::string(300000, 'c') + "tail";
  data += tooLong + "\n";
  FillTo(data, lines, 4 * kPart - 7);
  data += "unended";
  lines.push_back("unended");
  ASSERT_EQ(data.size(), 4 * kPart);  // the parts' edges where the lines above put them

  int fd = ::open(dir.Write("QUOTE.DAT", data).c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int64_t size = static_cast<int64_t>(data.size());
  DataWriter writer(-1, size);
  KnownQuotes known(fd, size, size, writer);
  ASSERT_TRUE(known.LoadOld(0));
  for (const std::string& line : lines) ASSERT_TRUE(known.Has(line, QuoteHash(line))) << line.substr(0, 20);
  // What a part that began at its very edge would have taken for lines.
  std::string pieces[] = {tooLong, tooLong.substr(250000), "", "\r"};
  for (const std::string& piece : pieces)
    EXPECT_FALSE(known.Has(piece, QuoteHash(piece))) << piece.substr(0, 20);
  ::close(fd);
}

}  // namespace
}  // namespace viewer
