#include "dos/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos {
namespace {

// clang-format off
constexpr LongOption kTable[] = {
    {"--dir", OptionValue::kRequired}, {"--data", OptionValue::kAttached}, {"--import"}};
// clang-format on

// Each item in one line: K:name=value for an option, W:text for a word, and
// !missing, !value, !unknown for the mistakes (with the name).
std::string Read(const std::vector<std::string>& args, LongOptionRules rules = {}) {
  LongOptionReader reader(args, 1, kTable, rules);
  std::string out;
  while (auto item = reader.Next()) {
    if (!out.empty()) out += ' ';
    switch (item->kind) {
      case OptionItem::Kind::kWord: out += "W:" + std::string(item->text); break;
      case OptionItem::Kind::kOption:
        out += "K:" + std::string(item->name);
        if (item->value) out += "=" + std::string(*item->value);
        break;
      case OptionItem::Kind::kMissingValue: out += "!missing" + std::string(item->name); break;
      case OptionItem::Kind::kUnexpectedValue: out += "!value" + std::string(item->name); break;
      case OptionItem::Kind::kUnknown: out += "!unknown" + std::string(item->name); break;
    }
  }
  return out;
}

TEST(LongOptionReader, ReadInOrderWithoutAbbreviationsOrShortOptions) {
  struct {
    std::vector<std::string> args;
    const char* read;
  } cases[] = {
      {{"prog", "a", "--dir", "/d", "-x", "--import", "/P", "-"}, "W:a K:--dir=/d W:-x K:--import W:/P W:-"},
      {{"prog", "--dir=", "--dir=a=b"}, "K:--dir= K:--dir=a=b"},
      // A value taken from the next argument is taken whatever it looks like.
      {{"prog", "--dir", "--import"}, "K:--dir=--import"},
      {{"prog", "--import", "--dir"}, "K:--import !missing--dir"},
      // Only '=' gives an attached value; the next word stays a word.
      {{"prog", "--data", "x", "--data=y"}, "K:--data W:x K:--data=y"},
      {{"prog", "--import=yes"}, "!value--import"},
      {{"prog", "--imp", "--import-all"}, "!unknown--imp !unknown--import-all"},
      {{"prog", "--nothing=1"}, "!value--nothing"},
      {{"prog", "--import", "--", "--dir", "--", "x"}, "K:--import W:--dir W:-- W:x"},
      {{"prog"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.args), c.read) << c.read;
}

TEST(LongOptionReader, UnknownNamesAndDoubleDashCanBeWords) {
  LongOptionRules words{.unknownIsWord = true, .doubleDashEnds = false};
  EXPECT_EQ(Read({"prog", "--nodes=3", "--", "--data=d", "--imp"}, words),
            "W:--nodes=3 W:-- K:--data=d W:--imp");
}

TEST(LongOptionReader, PeekAndSkipTheNextArgument) {
  std::vector<std::string> args{"prog", "--data", "My Board", "--import"};
  LongOptionReader reader(args, 1, kTable);
  ASSERT_EQ(reader.Next()->name, "--data");
  ASSERT_NE(reader.Peek(), nullptr);
  EXPECT_EQ(*reader.Peek(), "My Board");
  reader.Skip();
  EXPECT_EQ(reader.Next()->name, "--import");
  EXPECT_EQ(reader.Peek(), nullptr);
  reader.Skip();
  EXPECT_FALSE(reader.Next());
}

}  // namespace
}  // namespace dos
