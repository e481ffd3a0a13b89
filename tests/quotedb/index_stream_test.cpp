#include "quotedb/index_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/fd.h"
#include "quotedb/data_tally.h"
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

// A line read in two or three pieces is looked at for UTF-8 wherever its
// telling bytes fall; an ASCII one is not read again.
TEST(LineScanner, FindsUtf8InALineAcrossReads) {
  const std::string fill(kStreamBufferBytes - 6, 'x');  // with CR LF and four bytes: the first read
  const std::string eAcute = "\xC3\xA9", more(kStreamBufferBytes, 'y');
  // clang-format off
  struct {
    std::string data;
    long line;  // 0: none
  } cases[] = {
      {fill + "\r\n" + eAcute + "ab\r\n", 2},                   // in the first piece
      {fill + "\r\n" + "abc\xC3" "\xA9" "d\r\n", 2},              // one character in both
      {fill + "\r\n" + "abcd" + eAcute + "\r\n", 2},             // in the second piece
      {fill + "\r\n" + "ab" + eAcute + more + "\r\n", 2},        // in the first of three
      {fill + "\r\n" + "abcd" + more + eAcute + "x\r\n", 0},     // past the first 64 KiB: not looked at
      {fill + "\r\n" + "abcd\r\nplain\r\n" + eAcute + "\r\n", 4},  // an ASCII line across, one after
      {fill + "\r\n" + "\x82" "bcd\r\n", 0},                    // CP437, not UTF-8
  };
  // clang-format on
  for (const auto& c : cases) {
    vt::TempDir dir;
    dos::Fd file = dos::Fd::Open(dir.Write("QUOTE.DAT", c.data), O_RDONLY);
    LineScanner scanner(file.get());
    while (scanner.ScanLine()) {
    }
    EXPECT_EQ(scanner.Summary().firstUtf8Line, c.line) << c.data.substr(kStreamBufferBytes - 8, 16);
  }
}

// Every length up to three blocks and a tail, a high byte at every place
// and none: the blocks, the words and the bytes each answer.
TEST(AnyHighByte, FindsOneAnywhere) {
  std::string bytes(300, 'a');
  for (size_t n = 0; n <= bytes.size(); ++n) {
    ASSERT_FALSE(AnyHighByte(bytes.data(), n)) << n;
    for (size_t at = 0; at < n; ++at) {
      bytes[at] = '\x80';
      ASSERT_TRUE(AnyHighByte(bytes.data(), n)) << n << " " << at;
      ASSERT_FALSE(AnyHighByte(bytes.data(), at)) << n << " " << at;
      bytes[at] = 'a';
    }
  }
}

}  // namespace
}  // namespace quotedb
