/*
 * Walks the arguments once, front to back, sorting each into a word, an option or a mistake. Next
 * moves the position past what it read, including a value taken from the following argument; Peek
 * and Skip work on the same position. The items hold views into the arguments and a pointer into
 * the table, not copies.
 */
#include "dos/long_options.h"

namespace dos {

LongOptionReader::LongOptionReader(std::span<const std::string> args, size_t first,
                                   std::span<const LongOption> table, LongOptionRules rules)
    : args_(args), next_(first), table_(table), rules_(rules) {}

const LongOption* LongOptionReader::Find(std::string_view name) const {
  for (const LongOption& option : table_)
    if (option.name == name) return &option;
  return nullptr;
}

const std::string* LongOptionReader::Peek() const { return next_ < args_.size() ? &args_[next_] : nullptr; }

void LongOptionReader::Skip() {
  if (next_ < args_.size()) ++next_;
}

std::optional<OptionItem> LongOptionReader::Next() {
  if (next_ >= args_.size()) return std::nullopt;
  OptionItem item;
  item.text = args_[next_++];
  if (wordsOnly_ || !item.text.starts_with("--")) return item;
  if (rules_.doubleDashEnds && item.text == "--") {
    wordsOnly_ = true;
    // Goes one level deep at most, since wordsOnly_ is now set; the "--" itself is not handed out.
    return Next();
  }
  item.name = item.text.substr(0, item.text.find('='));
  // Only the first '=' splits: "--dir=a=b" has the value "a=b". "--dir=" has an empty value, which
  // is not the same as none.
  if (item.name.size() < item.text.size()) item.value = item.text.substr(item.name.size() + 1);
  item.option = Find(item.name);
  using Kind = OptionItem::Kind;
  if (!item.option) {
    if (rules_.unknownIsWord) {
      item.name = {};
      item.value.reset();
      return item;
    }
    // A value given to a name not known is said as the value being wrong,
    // as for an option known to take none.
    item.kind = item.value ? Kind::kUnexpectedValue : Kind::kUnknown;
    return item;
  }
  item.kind = Kind::kOption;
  // The next argument is taken whatever it looks like, even when it begins with "--".
  if (item.option->value == OptionValue::kRequired && !item.value) {
    if (next_ >= args_.size())
      item.kind = Kind::kMissingValue;
    else
      item.value = args_[next_++];
  } else if (item.option->value == OptionValue::kNone && item.value) {
    item.kind = Kind::kUnexpectedValue;
  }
  return item;
}

}  // namespace dos
