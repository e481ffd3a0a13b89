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

}  // namespace
}  // namespace viewer
