#include "door/quote_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/fake_clock.h"
#include "dos/fd.h"
#include "dos/run_error.h"
#include "quotedb/quote_index.h"
#include "support/temp_dir.h"

namespace {

int ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const dos::RunError& e) {
    return e.ErrNum;
  }
  return 0;
}

// A quote ends at its CR alone: a lone LF (a line edited on Linux) stays in
// it, and a file with no CR after the offset reads past its end.
TEST(QuoteFiles, AQuoteRunsUpToItsCr) {
  struct {
    const char* data;
    int32_t offset;
    const char* quote;  // nullptr: error 62
  } cases[] = {
      {"one\r\ntwo\r\n", 5, "two"}, {"a lone\nLF\r\nnext\r\n", 0, "a lone\nLF"}, {"LF\nonly\n", 0, nullptr}};
  for (const auto& c : cases) {
    vt::TempDir dir;
    std::string data = dir.Write("QUOTE.DAT", c.data);
    std::string index = dir.Write("QUOTE.PTR", "");
    dos::FakeClock clock;
    door::QuoteFiles files(data, index, dir.File("QUOTE.LCK"), clock);
    if (c.quote) {
      EXPECT_EQ(door::ReadQuoteLine(files, c.offset), c.quote) << c.data;
    } else {
      EXPECT_EQ(ErrorOf([&] { door::ReadQuoteLine(files, c.offset); }), dos::kInputPastEnd) << c.data;
    }
  }
}

// A QUOTE.DAT past 2 GiB (sparse) with a quote just below the limit: the
// entries a signed 32-bit offset can hold are read; one it cannot (a
// negative entry, as an index of such a file may carry) is "Bad record
// number", never a seek before the start.
TEST(QuoteFiles, EntriesBeyondWhatAnOffsetHoldsAreBadRecordNumbers) {
  vt::TempDir dir;
  std::string data = dir.File("QUOTE.DAT");
  constexpr int32_t kNearLimit = INT32_MAX - 20;
  {
    dos::Fd f = dos::Fd::Open(data, O_WRONLY | O_CREAT);
    f.WriteAll("first\r\n", 0);
    f.WriteAll("\nnear the limit\r\n", kNearLimit - 1);
    f.Truncate(off_t{1} << 32);
  }
  std::string ptr;
  for (int32_t entry : {0, kNearLimit, INT32_MIN + 7, -1}) {
    unsigned char b[4];
    quotedb::EncodeEntry(entry, b);
    ptr.append(reinterpret_cast<char*>(b), 4);
  }
  std::string index = dir.Write("QUOTE.PTR", ptr);
  dos::FakeClock clock;
  door::QuoteFiles files(data, index, dir.File("QUOTE.LCK"), clock);
  EXPECT_EQ(door::ReadQuoteLine(files, door::ReadQuoteEntry(files, 1)), "near the limit");
  for (int32_t i : {2, 3}) {
    int32_t offset = door::ReadQuoteEntry(files, i);
    EXPECT_EQ(ErrorOf([&] { door::ReadQuoteLine(files, offset); }), dos::kBadRecordNumber) << i;
  }
  EXPECT_EQ(ErrorOf([&] { door::ReadQuoteEntry(files, -1); }), dos::kBadRecordNumber);
  EXPECT_EQ(ErrorOf([&] { door::ReadQuoteEntry(files, 4); }), dos::kInputPastEnd);
}

}  // namespace
