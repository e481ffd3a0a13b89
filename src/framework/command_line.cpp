#include "framework/command_line.h"

#include <unistd.h>

#include <cctype>
#include <optional>
#include <string_view>

#include "dos/basic_text.h"
#include "dos/command_words.h"
#include "dos/long_options.h"
#include "dropfiles/formats.h"
#include "framework/line_choice.h"

namespace framework {
namespace {

bool IsIrqSwitch(const std::string& w) {
  return w.size() >= 2 && (w[0] == '/' || w[0] == '*') && std::isdigit(static_cast<unsigned char>(w[1]));
}

// /STDIO, /SOCKET:n or /TCP:port, upper-cased; a malformed one names no line.
std::optional<serial::LineChoice> LineWord(std::string_view w) {
  serial::LineChoice choice;
  if (w == "/STDIO") {
    choice.kind = serial::LineChoice::kStdio;
    return choice;
  }
  constexpr std::string_view kSocketWord = "/SOCKET:", kTcpWord = "/TCP:";
  if (w.starts_with(kSocketWord)) {
    auto fd = DecimalNumber(w.substr(kSocketWord.size()));
    if (!fd) return std::nullopt;
    choice.kind = serial::LineChoice::kSocket;
    choice.fd = *fd;
    return choice;
  }
  if (w.starts_with(kTcpWord)) {
    auto port = DecimalNumber(w.substr(kTcpWord.size()));
    if (!port || *port < 1 || *port > 65535) return std::nullopt;
    choice.kind = serial::LineChoice::kTcp;
    choice.port = *port;
    return choice;
  }
  return std::nullopt;
}

constexpr int kMostNodes = 32767;

std::optional<CallerCharset> CharsetNamed(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "cp437") return CallerCharset::kCp437;
  if (lower == "utf8" || lower == "utf-8") return CallerCharset::kUtf8;
  if (lower == "ascii") return CallerCharset::kAscii;
  return std::nullopt;
}

using dos::OptionValue;
// Their values only after '=': a word after them is one of the door's own.
// clang-format off
constexpr dos::LongOption kOptions[] = {
    {"--data", OptionValue::kAttached}, {"--charset", OptionValue::kAttached},
    {"--node", OptionValue::kAttached}, {"--bbs", OptionValue::kAttached},
    {"--sysop", OptionValue::kAttached},
};
// clang-format on

// --node, --bbs, --sysop, --data or --charset, with its value.
void ApplyOption(const dos::OptionItem& item, CommandLine& cl) {
  std::string w(item.text);
  std::string value(item.value.value_or(""));
  if (item.name == "--data") {
    cl.DataDir = value;
    if (cl.DataDir.empty()) cl.Refusal = w + ": name the directory of QUOTE.DAT and QUOTE.PTR after '='";
  } else if (item.name == "--charset") {
    if (auto charset = CharsetNamed(value))
      cl.Charset = *charset;
    else
      cl.Refusal = w + ": the caller's character set is cp437, utf8 or ascii";
  } else if (item.name == "--node") {
    auto n = DecimalNumber(value);
    if (n && *n >= 1 && *n <= kMostNodes)
      cl.Node = *n;
    else
      cl.Complaints.push_back(w + " ignored: the node is a number from 1 to 32767");
  } else {
    std::string name = dos::Trimmed(value);
    if (!name.empty())
      *(item.name == "--bbs" ? &cl.BbsName : &cl.SysopName) = name;
    else
      cl.Complaints.push_back(w + " ignored: the name is empty");
  }
}

// The words after the first that mean something to the door.
bool KnownWord(const std::string& upper) {
  return upper == "LOCAL" || upper == "/FD" || IsIrqSwitch(upper) ||
         upper.find("%IRQ%") != std::string::npos || upper == "/STDIO" || upper.starts_with("/SOCKET:") ||
         upper.starts_with("/TCP:") || upper == "/" || upper == "*";
}

}  // namespace

std::vector<std::string> CommandWords(const std::vector<std::string>& args) {
  // A BBS may hand the whole line over as one argument; a single argument
  // that names an existing file is a path with blanks in it, and stays whole.
  // A word with nothing to split stays itself either way, without a look.
  if (args.size() != 1 || (!args[0].empty() && args[0].find_first_of("\" \t") == std::string::npos) ||
      ::access(args[0].c_str(), F_OK) == 0)
    return args;
  return dos::SplitWords(args[0]);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env) {
  CommandLine cl;
  std::vector<std::string> words;
  const std::vector<std::string> all = CommandWords(args);
  dos::LongOptionReader reader(all, 0, kOptions, {.unknownIsWord = true, .doubleDashEnds = false});
  while (auto item = reader.Next()) {
    if (item->kind == dos::OptionItem::Kind::kWord) {
      words.emplace_back(item->text);
      continue;
    }
    // "--bbs My Board": the name went into a word of its own.
    const std::string* next = reader.Peek();
    if ((item->name == "--bbs" || item->name == "--sysop") && !item->value && next &&
        !next->starts_with("--")) {
      cl.Complaints.push_back(std::string(item->text) + " ignored: write the name after '=', as " +
                              std::string(item->text) + "=\"" + *next + "\"");
      reader.Skip();
      continue;
    }
    ApplyOption(*item, cl);
  }
  if (!words.empty()) cl.ConfigPath = words.front();
  cl.NamesDropFile = dropfiles::DropFileNamedAlone(cl.ConfigPath) != nullptr;
  bool irqFromEnv = false, slashOrStar = false, numberTaken = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = dos::UpperCase(words[i]);
    if (w == "LOCAL") cl.Local = true;
    if (!cl.Line && cl.BadLineWord.empty()) {
      std::string word = dos::Trimmed(w);
      cl.Line = LineWord(word);
      if (!cl.Line && (word.starts_with("/SOCKET:") || word.starts_with("/TCP:"))) {
        cl.BadLineWord = dos::Trimmed(words[i]);
      }
    }
    if (i == 0 || w.empty()) continue;  // the first is the configuration path, whatever it looks like
    if (!KnownWord(dos::Trimmed(w)))
      cl.Complaints.push_back(words[i] + " ignored: not a word the door knows");
    if (w == "/FD") cl.Fossil = true;
    if (w[0] == '/' || w[0] == '*') slashOrStar = true;
    if (w.find("%IRQ%") != std::string::npos) irqFromEnv = true;
    if (!numberTaken && IsIrqSwitch(w)) {
      numberTaken = true;
      cl.IrqNumber = dos::IntOf(w.substr(1, 2));
    }
  }
  if (slashOrStar && irqFromEnv) cl.IrqNumber = dos::IntOf(env("IRQ"));
  return cl;
}

}  // namespace framework
