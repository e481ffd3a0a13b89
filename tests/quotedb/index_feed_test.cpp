#include "quotedb/index_feed.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "dos/fd.h"
#include "quotedb/quote_index.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

// Fed in pieces, with bytes taken back, the index is the one built from the
// whole file at once.
TEST(IndexFeed, GivesTheIndexOfTheBytesKept) {
  std::string many;  // more entries than one write holds
  for (int i = 0; i < 20000; ++i) many += "q" + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;   // fed in turn
    size_t markAfter;                  // the Mark after this many pieces
    std::vector<std::string> instead;  // fed after going back to the mark
  } cases[] = {
      {"one piece", {"one\r\ntwo\r\n"}, 1, {}},
      {"CR and LF apart", {"one\r", "\ntwo\n", "three"}, 3, {}},
      {"no line end", {"tail"}, 1, {}},
      {"empty lines", {"\n\r\n\n"}, 1, {}},
      {"taken back in the buffer", {"old\r\n", "gone\r\n"}, 1, {"new\r\n"}},
      {"taken back after writes", {"old\r\n", many}, 1, {"new\r\n", "more"}},
      {"taken back to a line's middle", {"par", "tial\r\n"}, 1, {"t\r\n"}},
  };
  for (const Case& c : cases) {
    vt::TempDir dir;
    dos::Fd out = dos::Fd::Open(dir.File("QUOTE.PTR"), O_RDWR | O_CREAT);
    IndexFeed feed(out.get());
    std::string kept;
    IndexFeed::Mark mark;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      if (i == c.markAfter) mark = feed.Here();
      feed.Feed(c.pieces[i]);
      if (i < c.markAfter) kept += c.pieces[i];
    }
    if (c.markAfter < c.pieces.size()) {
      feed.Back(mark);
    } else {
      kept.clear();
      for (const std::string& p : c.pieces) kept += p;
    }
    for (const std::string& p : c.instead) {
      feed.Feed(p);
      kept += p;
    }
    ASSERT_TRUE(feed.Finish()) << c.name;
    std::vector<int32_t> entries = BuildIndex(kept);
    EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), EncodeIndex(entries)) << c.name;
    EXPECT_EQ(feed.Entries(), entries.size()) << c.name;
    EXPECT_EQ(feed.Position(), static_cast<int64_t>(kept.size())) << c.name;
  }
}

}  // namespace
}  // namespace quotedb
