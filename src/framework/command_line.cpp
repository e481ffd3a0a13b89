#include <unistd.h>

#include <cctype>
#include <optional>
#include <string_view>

#include "dos/command_words.h"
#include "dropfiles/conversions.h"
#include "framework/line_choice.h"
#include "framework/session.h"

namespace framework {
namespace {

bool IsIrqSwitch(const std::string& w) {
  return w.size() >= 2 && (w[0] == '/' || w[0] == '*') &&
         std::isdigit(static_cast<unsigned char>(w[1]));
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

}  // namespace

std::vector<std::string> CommandWords(const std::vector<std::string>& args) {
  // A BBS may hand the whole line over as one argument; a single argument
  // that names an existing file is a path with blanks in it, and stays whole.
  if (args.size() != 1 || ::access(args[0].c_str(), F_OK) == 0) return args;
  return dos::SplitWords(args[0]);
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env) {
  CommandLine cl;
  std::vector<std::string> words = CommandWords(args);
  if (!words.empty()) cl.ConfigPath = words.front();
  bool irqFromEnv = false, slashOrStar = false, numberTaken = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = dropfiles::UpperCase(words[i]);
    if (w == "LOCAL") cl.Local = true;
    if (!cl.Line) cl.Line = LineWord(dropfiles::Trimmed(w));
    if (i == 0 || w.empty()) continue;  // the first is the configuration path, whatever it looks like
    if (w == "/FD") cl.Fossil = true;
    if (w[0] == '/' || w[0] == '*') slashOrStar = true;
    if (w.find("%IRQ%") != std::string::npos) irqFromEnv = true;
    if (!numberTaken && IsIrqSwitch(w)) {
      numberTaken = true;
      cl.IrqNumber = dropfiles::IntOf(w.substr(1, 2));
    }
  }
  if (slashOrStar && irqFromEnv) cl.IrqNumber = dropfiles::IntOf(env("IRQ"));
  return cl;
}

}  // namespace framework
