#pragma once
// GNU-style long options (--name, --name=VALUE, --name VALUE) read from a
// command line, one argument at a time, for both programs. Unlike getopt_long
// it takes no abbreviations, leaves words beginning with one dash alone (the
// DOS-style switches, a file called "-"), keeps the words in their order and
// prints nothing: each program words its own messages.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dos {

enum class OptionValue {
  kNone,      // --name alone
  kRequired,  // --name=VALUE, or the next argument when '=' is not written
  kAttached,  // --name=VALUE or --name alone: only '=' gives a value
};

struct LongOption {
  std::string_view name;  // with its dashes: "--dir"
  OptionValue value = OptionValue::kNone;
};

struct LongOptionRules {
  // A word that begins with "--" but names none of the options is one of
  // the other words, not a mistake.
  bool unknownIsWord = false;
  // "--" alone makes every later argument one of the other words.
  bool doubleDashEnds = true;
};

struct OptionItem {
  enum class Kind {
    kWord,             // not an option
    kOption,           // one of the table's
    kMissingValue,     // a kRequired option with nothing after it
    kUnexpectedValue,  // --name=VALUE for an option that takes none (or none known)
    kUnknown,          // --name that the table does not hold
  };
  Kind kind = Kind::kWord;
  std::string_view text;  // the argument as written
  std::string_view name;  // up to any '='
  std::optional<std::string_view> value;
  const LongOption* option = nullptr;  // for kOption
};

class LongOptionReader {
 public:
  // Reads args[first..]; the arguments and the table must outlive the reader.
  LongOptionReader(std::span<const std::string> args, size_t first, std::span<const LongOption> table,
                   LongOptionRules rules = {});

  // The next argument read, or none at the end.
  std::optional<OptionItem> Next();
  // The argument Next reads next, as it stands; null at the end.
  const std::string* Peek() const;
  void Skip();

 private:
  const LongOption* Find(std::string_view name) const;

  std::span<const std::string> args_;
  size_t next_;
  std::span<const LongOption> table_;
  LongOptionRules rules_;
  bool wordsOnly_ = false;
};

}  // namespace dos
