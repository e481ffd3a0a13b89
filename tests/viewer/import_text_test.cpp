/*
 * Checks how lines of text become a quote in the form the door reads. DecodeLine turns bytes into
 * char32_t text, and BuildQuote joins such lines into one CP437 string with "|" for the line
 * breaks that stay, changing characters through a Cp437Encoder. FindTail and IsAttributionOnly are
 * tried by themselves on lines that do or do not name an author, and GuessFormat and LooksBinary
 * on whole file contents. Build and BuildKeeping run decoding and building in one go, so their
 * cases can be written as plain strings.
 */
#include "viewer/import_text.h"

#include <gtest/gtest.h>

#include "viewer/import_reader.h"

namespace viewer {
namespace {

// The form in which DecodeLine hands on a byte that is no UTF-8. The parameter is unsigned so that
// 0x82 adds 130 and not a negative number.
std::u32string Raw(unsigned char byte) { return std::u32string(1, kRawByteBase + byte); }

// Overstriking works by column: a backspace steps back, and a letter wins over an underscore
// whichever comes first. Tabs go to the next multiple of 8, so "a" and a tab fill 8 columns with 7
// spaces. Of an escape sequence just the ESC goes, which leaves "[1m" as text.
TEST(DecodeLine, Utf8OverstrikeTabsAndControls) {
  // clang-format off
  const std::pair<std::string, std::u32string> cases[] = {
      {"Caf\xC3\xA9 \xE2\x80\x9C", U"Caf\u00E9 \u201C"},
      {"B\bBo\bol\bld", U"Bold"},
      {"_\bu_\bn", U"un"},
      {"u\b_", U"u"},
      {"*____\b\b\b\bonly*", U"*only*"},
      {"a\tb", U"a       b"},
      {"\tx", U"        x"},
      {"a\x07\x1b[1mb\x7f", U"a[1mb"},
      {"\xEF\xBB\xBFhi\xC2\x85", U"hi"},  // byte-order mark, C1 control
      {"\b\bx", U"x"},
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(DecodeLine(in), out) << in;
}

TEST(DecodeLine, BytesThatAreNoUtf8AreTakenAsCp437) {
  size_t raw = 0;
  // The choice is made byte by byte and not for the whole line: 0x82 is taken raw while the valid
  // UTF-8 after it is still decoded.
  EXPECT_EQ(DecodeLine("Caf\x82 \xC3\xA9", &raw), U"Caf" + Raw(0x82) + U" \u00E9");
  EXPECT_EQ(raw, 1u);
  // Overlong forms, surrogates and a sequence cut short are no UTF-8 either.
  raw = 0;
  // Each byte of a bad sequence becomes a character of its own: 2 + 3 + 2 = 7.
  EXPECT_EQ(DecodeLine("\xC0\xAF\xED\xA0\x80\xE2\x80", &raw).size(), 7u);
  EXPECT_EQ(raw, 7u);
}

TEST(FindTail, AttributionAtTheEndOfALine) {
  struct Case {
    std::u32string line;
    const char32_t* name;  // nullptr: no tail
  } cases[] = {
      {U"\u201CBe yourself.\u201D \u2014 Oscar Wilde", U"Oscar Wilde"},
      {U"Be yourself. -- Oscar Wilde", U"Oscar Wilde"},
      {U"Be yourself. - Oscar Wilde", U"Oscar Wilde"},
      {U"\u201CQuote.\u201D\u2015Anon", U"Anon"},
      {U"Stay hungry, stay foolish -- Steve Jobs", U"Steve Jobs"},
      {U"Stay hungry, stay foolish - Steve Jobs", nullptr},  // a hyphen needs a sentence end
      {U"He was tired -- very tired.", nullptr},             // no name starts small
      {U"I came \u2014 I saw \u2014 I left and then I went home again", nullptr},
      {U"-- Just a dash line", nullptr},
      {U"Well. --", nullptr},
      {U"e-mail me -- Bob", U"Bob"},
  };
  for (const Case& c : cases) {
    Tail tail = FindTail(c.line);
    if (!c.name) {
      EXPECT_EQ(tail.marker, std::u32string::npos) << std::string(c.line.begin(), c.line.end());
    } else {
      ASSERT_NE(tail.marker, std::u32string::npos) << std::string(c.line.begin(), c.line.end());
      // tail.name is an index into the line, and the name runs from there to the line's end.
      EXPECT_EQ(c.line.substr(tail.name), c.name);
    }
  }
}

// Numbers the lines from 1 and uses a new encoder for each call, so no case can affect another.
std::string Build(const std::vector<std::string>& lines) {
  Cp437Encoder encoder;
  std::vector<SourceLine> decoded;
  for (size_t i = 0; i < lines.size(); ++i)
    decoded.push_back({DecodeLine(lines[i]), static_cast<long>(i + 1)});
  return BuildQuote(decoded, encoder, nullptr);
}

// Among short lines each blank one adds a "|", so two of them give "|||", while in joined prose a
// blank line leaves a single "|". An attribution takes the form "  - " just when it comes last and
// has text before it. Literals are split after an escape such as "\xA6" because a following "b"
// would be read as another hex digit.
TEST(BuildQuote, TheDoorsForm) {
  // clang-format off
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"One line"}, "One line"},
      {{"", "  first  ", "second", "", "", "third", ""}, "first|second|||third"},
      {{"A first line of prose that runs on to the right margin of the page,",
        "and a second one that does the same before the paragraph ends", "", "here."},
       "A first line of prose that runs on to the right margin of the page, and a second one "
       "that does the same before the paragraph ends|here."},
      {{"Quote text", "\t\t-- Ann Author"}, "Quote text|  - Ann Author"},
      {{"Quote", "", "\t\t-- Ann Author, \"Long", "\t\t   Title\""}, "Quote|  - Ann Author, \"Long Title\""},
      {{"Quote", "\t\t-- Ann", "[Editor's note]"}, "Quote|-- Ann|[Editor's note]"},
      {{"A", "- B"}, "A|  - B"},
      {{"- B"}, "- B"},
      {{"Wise words. \xE2\x80\x94 Jos\xC3\xA9"}, "Wise words.|  - Jos\x82"},
      {{"a   -  b"}, "a - b"},  // no wrapped piece can start "  - "
      {{"\xE2\x80\x9C" "x\xE2\x80\xA6" "\xE2\x80\x9D"}, "\"x...\""},
      {{"mail a@b.c {x} ~y~ `z` 2^3 p|q"}, "mail a\xA6" "b.c (x) \xF7y\xF7 'z' 2\xEF" "3 p\xB3q"},
      {{"\x07\x01", "  "}, ""},
  };
  // clang-format on
  for (const auto& [lines, quote] : cases) EXPECT_EQ(Build(lines), quote) << lines[0];
}

// Like Build, but with kKeepAll, which keeps the breaks that the shape of the text would otherwise
// remove.
std::string BuildKeeping(const std::vector<std::string>& lines) {
  Cp437Encoder encoder;
  std::vector<SourceLine> decoded;
  for (size_t i = 0; i < lines.size(); ++i)
    decoded.push_back({DecodeLine(lines[i]), static_cast<long>(i + 1)});
  return BuildQuote(decoded, encoder, nullptr, LineBreaks::kKeepAll);
}

// Verse, dialogue and pictures keep their lines; prose is joined.
TEST(BuildQuote, TheShapeDecidesTheLineBreaks) {
  // clang-format off
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"Roses are red,", "  violets are blue,", "", "sugar is sweet", "\t\t-- Anon"},
       "Roses are red,|violets are blue,||sugar is sweet|  - Anon"},
      {{"A: Is it done?", "B: Nearly.", "A: That is what you said yesterday, and the day before."},
       "A: Is it done?|B: Nearly.|A: That is what you said yesterday, and the day before."},
      {{"   /\\_/\\     the cat watches every move you make from its perch",
        "  ( o.o )    and waits for the moment you look away from the fish",
        "   > v <     that you left on the table beside the open window"},
       "/\\_/\\ the cat watches every move you make from its perch|( o.o ) and waits for the moment "
       "you look away from the fish|> v < that you left on the table beside the open window"},
      {{"Prose wraps wherever the editor's margin happened to stand that day,",
        "so its line breaks mean nothing and the door may wrap it as it likes;",
        "only its last line is short."},
       "Prose wraps wherever the editor's margin happened to stand that day, so its line breaks "
       "mean nothing and the door may wrap it as it likes; only its last line is short."},
  };
  // clang-format on
  for (const auto& [lines, quote] : cases) EXPECT_EQ(Build(lines), quote) << lines[0];
  // Nearly the prose that was joined in the last case above; here its break stays as "|".
  EXPECT_EQ(BuildKeeping({"Prose wraps wherever the editor's margin happened to stand that day,",
                          "so its line breaks mean nothing."}),
            "Prose wraps wherever the editor's margin happened to stand that day,|so its line "
            "breaks mean nothing.");
}

// With no text before it, a single hyphen is marker enough, but the name still has to start with a
// capital: "- Mark Twain" passes and "- milk and eggs" does not.
TEST(IsAttributionOnly, AMarkerAndAName) {
  // clang-format off
  const std::pair<std::u32string, bool> cases[] = {
      {U"-- Steve Jobs", true},      {U"    \u2014 Oscar Wilde", true}, {U"\u2015Anon", true},
      {U"- Mark Twain", true},       {U"--Ann", true},                  {U"- milk and eggs", false},
      {U"--", false},                {U"Steve Jobs", false},           {U"-5 degrees", false},
  };
  // clang-format on
  for (const auto& [line, attribution] : cases)
    EXPECT_EQ(IsAttributionOnly(line), attribution) << std::string(line.begin(), line.end());
}

TEST(BuildQuote, ReportsEveryChangeWithItsLine) {
  Cp437Encoder encoder;
  std::vector<SourceLine> lines = {{DecodeLine("\xE2\x80\x9Chi\xE2\x80\x9D"), 7},
                                   {DecodeLine("a@b \xC3\xA9"), 8}};
  std::vector<std::string> seen;
  BuildQuote(lines, encoder, [&](long line, char32_t from, std::string_view to, Cp437Encoder::Change c) {
    seen.push_back(std::to_string(line) + ":" + std::to_string(static_cast<unsigned>(from)) + ">" +
                   std::string(to) + (c == Cp437Encoder::Change::kReplaced ? " R" : " T"));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"7:8220>\" T", "7:8221>\" T", "8:64>\xA6 R"}));
}

// A separator is a line holding one "%", with blanks or a CR allowed after it; "50%" and "%%" are
// ordinary text. The length 4 is given because a literal taken without it would end at its first
// NUL.
TEST(ImportFormat, GuessedFromASeparatorLine) {
  EXPECT_EQ(GuessFormat("a\nb\n"), ImportFormat::kLines);
  EXPECT_EQ(GuessFormat("a\n%\nb\n"), ImportFormat::kFortune);
  EXPECT_EQ(GuessFormat("a\r\n% \r\nb\r\n"), ImportFormat::kFortune);
  EXPECT_EQ(GuessFormat("50%\n%%\n"), ImportFormat::kLines);
  EXPECT_TRUE(LooksBinary(std::string_view("\0\0\0\2", 4)));
}

}  // namespace
}  // namespace viewer
