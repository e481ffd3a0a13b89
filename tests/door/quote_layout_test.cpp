/*
 * Pins how a quote becomes indented screen lines: a break at the last space within 73 characters,
 * a hard cut when there is no space, and a new line at each bar. A helper turns the lines into
 * plain strings, marking a blank line before a text with a leading bar.
 */
#include "door/quote_layout.h"

#include <gtest/gtest.h>

namespace door {
namespace {

std::vector<std::string> Texts(const std::string& quote) {
  std::vector<std::string> out;
  for (const auto& l : WrapQuote(quote)) out.push_back((l.BlankLineBefore ? "|" : "") + l.Text);
  return out;
}

// Spaces fall on indexes 4, 9, 14 and so on; a final one becomes a letter, as at length 70, so
// trimming cannot shorten the text. The length must be at least 1.
std::string Words(size_t length) {  // "aaaa aaaa ..." of exactly `length` characters
  std::string s;
  while (s.size() < length) s += (s.size() % 5 == 4) ? ' ' : 'a';
  if (s.back() == ' ') s.back() = 'a';
  return s;
}

TEST(WrapQuote, SeventyThreeCharactersStayOnOneLine) {
  std::string q = Words(73);
  EXPECT_EQ(Texts(q), std::vector<std::string>{"   " + q});
}

TEST(WrapQuote, SeventyFourBreakAtTheLastSpaceWithinTheBudget) {
  std::string q = Words(74);
  auto lines = Texts(q);
  ASSERT_EQ(lines.size(), 2u);
  // The last space is at index 69, so 69 characters stay, the space is dropped and four go on to
  // the next line.
  size_t cut = q.substr(0, 73).rfind(' ');
  EXPECT_EQ(lines[0], "   " + q.substr(0, cut));
  EXPECT_EQ(lines[1], "   " + q.substr(cut + 1));
}

TEST(WrapQuote, GraveAccentLineOf74IsStillBroken) {
  std::string q = "`" + std::string(68, 'b') + " cccc";  // 74 characters, space at 69
  auto lines = Texts(q);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  `" + std::string(68, 'b'));
  EXPECT_EQ(lines[1], "   cccc");
}

TEST(WrapQuote, GraveAccentUsesA74CharacterCandidate) {
  std::string q = "`" + std::string(72, 'b') + " c" + std::string(10, 'd');  // space at 73
  auto lines = Texts(q);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  `" + std::string(72, 'b'));
}

TEST(WrapQuote, SentenceBarAuthorGivesBlankLineAndAuthor) {
  EXPECT_EQ(Texts("Know thyself.|  - Socrates"),
            (std::vector<std::string>{"   Know thyself.", "|   - Socrates"}));
}

TEST(WrapQuote, LongWordIsCutAfter73WithoutLosingACharacter) {
  std::string word(100, 'x');
  for (size_t i = 0; i < word.size(); ++i) word[i] = static_cast<char>('a' + i % 26);
  auto lines = Texts(word);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   " + word.substr(0, 73));
  EXPECT_EQ(lines[1], "   " + word.substr(73));
}

TEST(WrapQuote, BarsGiveOneLinePerPartAndEmptyParts) {
  EXPECT_EQ(Texts("one|two||three"), (std::vector<std::string>{"   one", "   two", "   ", "   three"}));
}

TEST(WrapQuote, KeepsAtMost2048CharactersAfterABreak) {
  std::string q = "start|" + std::string(3000, 'z');
  size_t total = 0;
  auto lines = WrapQuote(q);
  // The 3 is the indent of each line; the text has no spaces, so none are lost at breaks and the
  // sum is exactly what was kept.
  for (size_t i = 1; i < lines.size(); ++i) total += lines[i].Text.size() - 3;
  EXPECT_EQ(total, 2048u);
}

TEST(WrapQuote, RemainderLosesTrailingButKeepsLeadingSpaces) {
  auto lines = Texts(Words(70) + " tail   |  - Anon   ");
  EXPECT_EQ(lines.back(), "|   - Anon");
}

}  // namespace
}  // namespace door
