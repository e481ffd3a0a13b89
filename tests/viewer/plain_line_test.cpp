#include "viewer/plain_line.h"

#include <gtest/gtest.h>

#include <random>

namespace viewer {
namespace {

// The fast way gives what the full way gives, or leaves the line to it.
TEST(ConvertPlainLine, AsBuildQuoteOrNotAtAll) {
  const std::vector<std::string> pieces = {
      " ", "  ", "a", "Word", ".", "-", "--", "- ", "@", "|", "`", "~", "\xC3\xA9", "\xE2\x80\x9C",
      "\xE2\x80\x94", "\xE2\x80\xA6", "\xC2\x85", "\xEF\xBB\xBF", "\t", "\x82", "\x7F", "\xCC\x81",
      "Oscar Wilde", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "plain words in a row", "x"};
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1), length(0, 40);
  Cp437Encoder fast, full;
  int taken = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (size_t n = length(random); n > 0; --n) line += pieces[piece(random)];
    std::vector<std::string> fastChanges, fullChanges;
    auto recorder = [](std::vector<std::string>& into) {
      return [&into](long, char32_t from, std::string_view to, Cp437Encoder::Change c) {
        into.push_back(std::to_string(from) + ">" + std::string(to) + std::to_string(int(c)));
      };
    };
    std::string out = "kept";
    bool fastWay = ConvertPlainLine(line, 1, fast, recorder(fastChanges), out);
    std::string expected = BuildQuote({{DecodeLine(line), 1}}, full, recorder(fullChanges));
    if (!fastWay) {
      EXPECT_EQ(out, "kept");
      EXPECT_TRUE(fastChanges.empty()) << line;  // the full way reports them
      continue;
    }
    ++taken;
    ASSERT_EQ(out, "kept" + expected) << line;
    ASSERT_EQ(fastChanges, fullChanges) << line;
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace
}  // namespace viewer
