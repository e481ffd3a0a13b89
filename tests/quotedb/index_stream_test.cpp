#include "quotedb/index_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/fd.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

TEST(LineScanner, NamesTheFirstLineEndedByLfAlone) {
  const std::string buffer(kStreamBufferBytes - 1, 'x');  // the next byte ends the first read
  // clang-format off
  struct {
    std::string data;
    int64_t line;  // 0: none
  } cases[] = {
      {"one\r\ntwo\r\n", 0},
      {"", 0},
      {"one\r\nno end", 0},
      {"one\r\ntwo\nthree\r\nfour\n", 2},
      {"LF\nonly\n", 1},
      {"\n", 1},
      {"one\r\nhalf\nway\r\n", 2},  // the door shows "half", LF, "way" as one quote
      {buffer + "\r\nnext\n", 2},   // CR and LF in two reads
      {buffer + "x\n", 1},          // a lone LF first in the second read
  };
  // clang-format on
  for (const auto& c : cases) {
    vt::TempDir dir;
    dos::Fd file = dos::Fd::Open(dir.Write("QUOTE.DAT", c.data), O_RDONLY);
    LineScanner scanner(file.get());
    while (scanner.ScanLine()) {
    }
    EXPECT_EQ(scanner.FirstLoneLineFeed(), c.line) << c.data.substr(0, 40);
  }
}

// The import wrote every line as CP437: its scan looks at none for UTF-8.
TEST(LineScanner, LooksForUtf8UnlessToldNotTo) {
  vt::TempDir dir;
  dos::Fd file = dos::Fd::Open(dir.Write("QUOTE.DAT", "plain\r\ncaf\xC3\xA9\r\n"), O_RDONLY);
  for (bool skip : {false, true}) {
    ::lseek(file.get(), 0, SEEK_SET);
    LineScanner scanner(file.get());
    if (skip) scanner.SkipUtf8();
    while (scanner.ScanLine()) {
    }
    EXPECT_EQ(scanner.Summary().firstUtf8Line, skip ? 0 : 2);
    EXPECT_EQ(scanner.Summary().quotes, 2);
  }
}

}  // namespace
}  // namespace quotedb
