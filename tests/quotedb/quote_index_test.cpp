/*
 * Tests the index format in memory, from line offsets to encoded bytes, and then holds the sample
 * quote file against the index stored beside it.
 */
#include "quotedb/quote_index.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quotedb {
namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(QuoteIndex, ThreeCrLfLinesGiveFourEntriesEndingAtTheSize) {
  std::string dat = "a\r\nbb\r\nccc\r\n";
  // The lines take 3, 4 and 5 bytes with their CR LF, so they start at 0, 3 and 7, and the last
  // entry is the size, 12.
  EXPECT_EQ(BuildIndex(dat), (std::vector<int32_t>{0, 3, 7, 12}));
  EXPECT_EQ(EncodeIndex(BuildIndex(dat)).size(), 16u);
}

TEST(QuoteIndex, LastLineWithoutLfHasNoEndMarker) {
  EXPECT_EQ(BuildIndex("a\r\nb"), (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(BuildIndex(""), (std::vector<int32_t>{0}));
}

TEST(QuoteIndex, PartialEntriesAreIgnored) {
  for (uint64_t size : {4u, 5u, 6u, 7u}) EXPECT_EQ(EntriesInSize(size), 1);
  EXPECT_EQ(EntriesInSize(3), 0);
}

TEST(QuoteIndex, EntriesRoundTripLittleEndian) {
  unsigned char b[4];
  EncodeEntry(0x01020304, b);
  EXPECT_EQ(b[0], 4);
  EXPECT_EQ(b[3], 1);
  EXPECT_EQ(DecodeEntry(b), 0x01020304);
  // A negative value must survive too, so decoding has to keep the sign.
  EncodeEntry(-1, b);
  EXPECT_EQ(DecodeEntry(b), -1);
}

TEST(SampleDatabase, IndexMatchesTheQuotes) {
  std::string dat = Slurp(std::string(SOURCE_DIR) + "/data/QUOTE.DAT");
  std::string ptr = Slurp(std::string(SOURCE_DIR) + "/data/QUOTE.PTR");
  // An unreadable file comes back from Slurp as an empty string with one entry. The test must stop
  // here then, since substr below would throw.
  ASSERT_GE(BuildIndex(dat).size(), 51u);
  EXPECT_EQ(ptr, EncodeIndex(BuildIndex(dat)));
  EXPECT_EQ(dat.substr(dat.size() - 2), "\r\n");
}

}  // namespace
}  // namespace quotedb
