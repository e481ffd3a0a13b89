/*
 * Tests whether PairFits can tell a quote file with its own index from a mixed pair. Fits writes
 * both byte strings into a fresh temporary directory and passes the open descriptors on with their
 * sizes, and a table of pairs gives the expected verdicts. The rule for a single entry is then
 * tested by itself through EntryStartsLine.
 */
#include "quotedb/pair_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/fd.h"
#include "quotedb/quote_index.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

std::string IndexOf(const std::string& data) { return EncodeIndex(BuildIndex(data)); }

bool Fits(const std::string& data, const std::string& index) {
  vt::TempDir dir;
  dos::Fd d = dos::Fd::Open(dir.Write("QUOTE.DAT", data), O_RDONLY);
  dos::Fd p = dos::Fd::Open(dir.Write("QUOTE.PTR", index), O_RDONLY);
  return PairFits(d.get(), static_cast<int64_t>(data.size()), p.get(), static_cast<int64_t>(index.size()));
}

TEST(PairFits, TheRebuiltIndexFitsAndOtherQuotesIndexDoNot) {
  // The indexes come to {0, 11, 20} and {0, 27, 41, 48}. Offset 11 falls inside the first new line
  // and 48 lies past the 20 old bytes, so neither index fits the other text.
  const std::string oldData = "Short one\r\nAnother\r\n";
  const std::string newData = "A much longer first quote\r\nAnd a second\r\nThird\r\n";
  std::string many;
  for (int i = 0; i < 50; ++i) many += "Quote " + std::to_string(i) + "\r\n";
  // In the last case 40 bytes keep ten entries, 0 to 81 in steps of 9. The 9 added after them does
  // start a line, but it follows 81.
  struct Case {
    const char* name;
    std::string data, index;
    bool fits;
  } cases[] = {
      {"rebuilt", newData, IndexOf(newData), true},
      {"rebuilt, many", many, IndexOf(many), true},
      {"empty data", "", IndexOf(""), true},
      {"last line without LF", "one\r\ntwo", IndexOf("one\r\ntwo"), true},
      {"no entry points anywhere", newData, "", true},
      // A --replace killed between its renames: new quotes, old index.
      {"old index, new quotes", newData, IndexOf(oldData), false},
      {"new index, old quotes", oldData, IndexOf(newData), false},
      // An append killed between its renames: the old index misses the
      // new lines, though every entry it has still starts one.
      {"old index, appended quotes", oldData + "More\r\n", IndexOf(oldData), false},
      {"entry 0 not 0", newData, EncodeIndex({4, 27}), false},
      {"last entries out of order", many, IndexOf(many).substr(0, 40) + EncodeIndex({9}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(Fits(c.data, c.index), c.fits) << c.name;
}

TEST(PairFits, AnEntryStartsALineAtZeroOrAfterAnLfWithinTheFile) {
  EXPECT_TRUE(EntryStartsLine(0, 0, 'x'));
  // An entry equal to the size passes: it is the end marker after a final LF.
  EXPECT_TRUE(EntryStartsLine(7, 7, '\n'));
  EXPECT_FALSE(EntryStartsLine(7, 6, '\n'));  // past the end
  EXPECT_FALSE(EntryStartsLine(5, 9, '\r'));  // between CR and LF
  EXPECT_FALSE(EntryStartsLine(-1, 9, '\n'));
}

}  // namespace
}  // namespace quotedb
