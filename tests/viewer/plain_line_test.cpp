#include "viewer/plain_line.h"

#include <gtest/gtest.h>

#include <random>

namespace viewer {
namespace {

ChangeReport Recorder(std::vector<std::string>& into) {
  return [&into](long, char32_t from, std::string_view to, Cp437Encoder::Change c) {
    into.push_back(std::to_string(from) + ">" + std::string(to) + std::to_string(int(c)));
  };
}

// The fast way gives what the full way gives, or leaves the line to it.
TEST(ConvertPlainLine, AsBuildQuoteOrNotAtAll) {
  // clang-format off
  const std::vector<std::string> pieces = {
      " ", "  ", "a", "Word", ".", "-", "--", "- ", "@", "|", "`", "~", "\xC3\xA9", "\xE2\x80\x9C",
      "\xE2\x80\x94", "\xE2\x80\xA6", "\xC2\x85", "\xEF\xBB\xBF", "\t", "\x82", "\x7F", "\xCC\x81",
      "Oscar Wilde", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "plain words in a row", "x"};
  // clang-format on
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1), length(0, 40);
  Cp437Encoder fast, full;
  int taken = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (size_t n = length(random); n > 0; --n) line += pieces[piece(random)];
    std::vector<std::string> fastChanges, fullChanges;
    std::string out = "kept";
    bool fastWay = ConvertPlainLine(line, 1, fast, Recorder(fastChanges), out);
    std::string expected = BuildQuote({{DecodeLine(line), 1}}, full, Recorder(fullChanges));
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

// Lines that end in an attribution, or nearly do: a body, a marker with
// what may stand before and after it, a name; the fast way must judge each
// as FindTail does, or leave it.
TEST(ConvertPlainLine, AttributionTailsAsBuildQuote) {
  // clang-format off
  const std::vector<std::string> bodies = {
      "", "Wit", "Be brief.", "It ends here!", "So it goes \xE2\x80\xA6", "caf\xC3\xA9",
      "\xE2\x80\x9CQuoted\xE2\x80\x9D", "it\xE2\x80\x99s", "a@b", "word-word", "  indented",
      "x\xE2\x80\x94y", "\xCC\x81", "\xE2\x80\x94", "one - two", "end)", "Plain words in a row that run on"};
  // clang-format on
  const std::vector<std::string> before = {"", " ", "  ", "\t"};
  const std::vector<std::string> markers = {
      "\xE2\x80\x94", "\xE2\x80\x95", "--", "- ", "-", "---", "\xE2\x80\x94\xE2\x80\x94", "\xE2\x80\x93"};
  const std::vector<std::string> after = {"", " ", "  ", "-"};
  // clang-format off
  const std::vector<std::string> names = {
      "Someone Wise", "Oscar Wilde", "anonymous", "Z\xC3\xBCrich", "\xC3\x89mile", "Jean-Paul",
      "A B C D E F G", "Mark Twain -- again", "Her \xE2\x80\x94 Him", "Name  ", "", "|", "Dr. {X}",
      "\xE2\x80\x94 Name", "- Name", "Bo - Jo", "1999"};
  // clang-format on
  std::mt19937 random(17);
  auto pick = [&random](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  Cp437Encoder fast, full;
  int taken = 0, authored = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line = pick(bodies) + pick(before) + pick(markers) + pick(after) + pick(names);
    if (i % 3 == 0) line += pick(before) + pick(markers) + pick(names);
    std::vector<std::string> fastChanges, fullChanges;
    std::string out;
    bool fastWay = ConvertPlainLine(line, 1, fast, Recorder(fastChanges), out);
    std::string expected = BuildQuote({{DecodeLine(line), 1}}, full, Recorder(fullChanges));
    if (!fastWay) {
      EXPECT_EQ(out, "");
      continue;
    }
    ++taken;
    if (out.find("|  - ") != std::string::npos) ++authored;
    ASSERT_EQ(out, expected) << line;
    ASSERT_EQ(fastChanges, fullChanges) << line;
  }
  EXPECT_GT(authored, 1000);
  EXPECT_GT(taken, authored + 1000);
}

}  // namespace
}  // namespace viewer
