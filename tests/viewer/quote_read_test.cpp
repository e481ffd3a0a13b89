#include "viewer/quote_read.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "quotedb/quote_index.h"
#include "viewer/quote_file.h"
#include "viewer/viewer_main.h"
#include "viewer_fixture.h"

namespace viewer {
namespace {

using viewer_test::ExitCodeOf;
using Reading = viewer_test::ViewerFixture;

TEST(CutQuoteLine, EndsAtCrLfOrLf) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"one\r\ntwo\r\n", "one"},
      {"one\ntwo\n", "one"},           // LF alone: no stray LF glyph
      {"a\rb\rc\r\nnext", "a\rb\rc"},  // cut at the last CR
      {"a\nb\rc", "a"},                // the LF ends the line first
      {"last line", "last line"},
      {"", ""},
      {std::string("x\0y\xFFz\r\n", 7), std::string("x\0y\xFFz", 5)},
  };
  // clang-format on
  for (const auto& [raw, line] : cases) EXPECT_EQ(CutQuoteLine(raw), line) << raw;
}

TEST(OpenWithRetries, StopsAtSuccessOrSixFailures) {
  struct Case {
    int failuresBeforeSuccess;
    bool accessible;
    int tries, pauses, result;
  };
  // clang-format off
  const Case cases[] = {
      {0, false, 1, 0, 7},
      {1, false, 2, 1, 7},  // opens at the second attempt; no third
      {99, false, 6, 5, -1},
      {99, true, 1, 0, -1},  // accessible yet not opened: no retry
  };
  // clang-format on
  for (const Case& c : cases) {
    int tries = 0, pauses = 0;
    int fd = OpenWithRetries([&] { return tries++ < c.failuresBeforeSuccess ? -1 : 7; },
                             [&] { return c.accessible; }, [&] { ++pauses; });
    EXPECT_EQ(fd, c.result);
    EXPECT_EQ(tries, c.tries);
    EXPECT_EQ(pauses, c.pauses);
  }
}

TEST_F(Reading, StaleEntryRebuildsAndReadsAgain) {
  vt::WriteQuoteFiles(dir.path(), {"one", "two", "three"});
  // Quote 2 points into the middle of line 1.
  std::vector<int32_t> bad = {0, 2, 10, 17};
  dir.Write("QUOTE.PTR", quotedb::EncodeIndex(bad));
  v.state.EntryCount = 4;
  v.state.QuoteNumber = 2;
  ReadChosenQuote(v);
  EXPECT_EQ(v.state.LineBuffer, "two");
  EXPECT_EQ(Pointer(), quotedb::EncodeIndex({0, 5, 10, 17}));
  EXPECT_EQ(v.state.EntryCount, 4);
  EXPECT_EQ(con.Text(4, 20, 18), "Pointer file ERROR");
}

TEST_F(Reading, RandomChoiceCoversEveryQuote) {
  v.state.EntryCount = 4;  // quotes 1 to 3
  v.state.LoopsLeft = 5;
  random.values = {0.0, 1.0 / 32768, 2.0 / 32768, 3.0 / 32768, 32767.0 / 32768};
  for (int expected : {1, 2, 3, 1, 2}) {  // 32767 mod 3 = 1
    ChooseQuoteNumber(v);
    EXPECT_EQ(v.state.QuoteNumber, expected);
  }
  v.state.EntryCount = 1;
  ChooseQuoteNumber(v);
  EXPECT_EQ(v.state.QuoteNumber, 1);
}

TEST_F(Reading, LongLineIsReadTo1299Bytes) {
  std::string line(2000, 'w');
  vt::WriteQuoteFiles(dir.path(), {line, "next"});
  v.state.EntryCount = 3;
  v.state.QuoteNumber = 1;
  ReadChosenQuote(v);
  EXPECT_EQ(v.state.LineBuffer, std::string(1299, 'w'));
}

TEST_F(Reading, MissingDataEndsWithOne) {
  vt::WriteQuoteFiles(dir.path(), {"one"});
  std::filesystem::remove(v.state.DataPath);
  v.state.EntryCount = 2;
  EXPECT_EQ(ExitCodeOf([&] { ReadChosenQuote(v); }), 1);
  EXPECT_EQ(con.RowText(2), "Error opening file " + v.state.DataPath);
}

// The whole program on the fake console, from files that are odd or short.
struct OddFiles : viewer_test::ViewerFixture {
  int Run(std::vector<std::string> options) {
    options.insert(options.begin(), dir.File("quoteview"));
    return RunViewer(options, con, clock, random);
  }
};

TEST_F(OddFiles, ShortIndexesShowAWindowAndEndWithZero) {
  for (int size = 0; size <= 7; ++size) {
    dir.Write("QUOTE.DAT", "only\r\n");
    dir.Write("QUOTE.PTR", std::string(static_cast<size_t>(size), '\0'));
    EXPECT_EQ(Run({"/D0"}), 0) << size;
    // No entry at all gives an empty window; one entry shows line 1.
    EXPECT_EQ(con.Text(4, 6, 4), size < 4 ? "    " : "only") << size;
    EXPECT_EQ(Run({"/D0", "/A"}), 0) << size;
    EXPECT_TRUE(con.cursorVisible);
  }
}

// The index an append killed between its renames leaves: every entry still
// starts a line, but the new quote has none. The start finds and mends it.
TEST_F(OddFiles, AnIndexThatMissesQuotesIsRebuiltAsTheViewerStarts) {
  std::string data = "One\r\nTwo\r\n";
  dir.Write("QUOTE.DAT", data);
  dir.Write("QUOTE.PTR", quotedb::EncodeIndex(quotedb::BuildIndex("One\r\n")));
  EXPECT_EQ(Run({"/D0", "/A"}), 0);
  EXPECT_EQ(Pointer(), quotedb::EncodeIndex(quotedb::BuildIndex(data)));
  EXPECT_EQ(con.Text(4, 6, 3), "Two");
}

TEST_F(OddFiles, EmptyDatabase) {
  dir.Write("QUOTE.DAT", "");
  EXPECT_EQ(Run({"/D0"}), 0);  // the index is built: 4 bytes, quote 1 is empty
  EXPECT_EQ(Pointer(), std::string(4, '\0'));
  EXPECT_EQ(con.RowText(2).substr(0, 5), " \xDA\xC4\xC4 ");
}

TEST_F(OddFiles, AllStepsToTheLastQuoteAndStops) {
  vt::WriteQuoteFiles(dir.path(), {"one", "two", "three"});
  EXPECT_EQ(Run({"/D0", "/A"}), 0);
  EXPECT_EQ(con.clears, 3);  // one clear a window
  EXPECT_EQ(con.Text(4, 6, 5), "three");
  EXPECT_EQ(con.Text(2, 31, 2), "3 ");
}

}  // namespace
}  // namespace viewer
