#include "quotedb/index_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "dos/fd.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

TEST(LineScanner, NamesTheFirstLineEndedByLfAlone) {
  const std::string buffer(kStreamBufferBytes - 1, 'x');  // the next byte ends the first read
  struct {
    std::string data;
    int64_t line;  // 0: none
  } cases[] =
      {
          {"one\r\ntwo\r\n", 0},       {"", 0},
          {"one\r\nno end", 0},        {"one\r\ntwo\nthree\r\nfour\n", 2},
          {"LF\nonly\n", 1},           {"\n", 1},
          {"one\r\nhalf\nway\r\n", 2},  // the door shows "half", LF, "way" as one quote
          {buffer + "\r\nnext\n", 2},   // CR and LF in two reads
          {buffer + "x\n", 1},          // a lone LF first in the second read
      };
  for (const auto& c : cases) {
    vt::TempDir dir;
    dos::Fd file = dos::Fd::Open(dir.Write("QUOTE.DAT", c.data), O_RDONLY);
    LineScanner scanner(file.get());
    while (scanner.ScanLine()) {
    }
    EXPECT_EQ(scanner.FirstLoneLineFeed(), c.line) << c.data.substr(0, 40);
  }
}

}  // namespace
}  // namespace quotedb
