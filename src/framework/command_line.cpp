#include <cctype>

#include "dropfiles/conversions.h"
#include "framework/door_start.h"

namespace framework {
namespace {

bool IsIrqSwitch(const std::string& w) {
  return w.size() >= 2 && (w[0] == '/' || w[0] == '*') &&
         std::isdigit(static_cast<unsigned char>(w[1]));
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env) {
  CommandLine cl;
  std::vector<std::string> words;
  for (const auto& a : args) {
    // A BBS may hand the whole line over as one argument.
    std::string w;
    for (char c : a + " ") {
      if (c == ' ' || c == '\t') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
  }
  if (!words.empty()) cl.ConfigPath = words.front();
  bool irqFromEnv = false, irqSwitch = false;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string w = dropfiles::UpperCase(words[i]);
    if (w == "LOCAL") cl.Local = true;
    if (i == 0) continue;  // the configuration path, whatever it looks like
    if (w == "/FD") cl.Fossil = true;
    if (w == "%IRQ%" || w == "/%IRQ%" || w == "*%IRQ%") irqFromEnv = true;
    if (w == "*" || w == "/%IRQ%" || w == "*%IRQ%") irqSwitch = true;
    if (!irqSwitch && IsIrqSwitch(w)) {
      irqSwitch = true;
      cl.IrqNumber = dropfiles::IntOf(w.substr(1, 2));
    }
  }
  if (irqSwitch && irqFromEnv) cl.IrqNumber = dropfiles::IntOf(env("IRQ"));
  return cl;
}

}  // namespace framework
