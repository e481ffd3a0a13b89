/*
 * Reads the sysop's configuration file and fills the session from its first four lines. The drop
 * file's path is carried in two copies, one upper-cased for finding tokens and returned to the
 * caller, the other as written and kept in the session for opening. Both failures are reported to
 * the sysop before the error is thrown.
 */
#include "framework/configuration.h"

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "dropfiles/text_lines.h"
#include "framework/standard_error.h"

namespace framework {
namespace {

constexpr size_t kConfigLines = 6;
constexpr size_t kConfigLinesNeeded = 4;

// Each token once, at its first place; the value goes in as it is. The path
// to open keeps the letter case the sysop wrote. The node tokens take
// --node when the environment gives no node.
void ReplaceTokens(std::string& upper, std::string& asWritten, const EnvLookup& env,
                   std::optional<int> node) {
  for (const char* name : {"PCBDRIVE", "PCBDIR", "PCBNODE", "WCNODEID"}) {
    std::string token = std::string("%") + name + "%";
    size_t at = upper.find(token);
    // The search runs on the upper-cased copy, so a token written in lower case is found too.
    if (at == std::string::npos) continue;
    std::string value = env(name);
    bool nodeToken = token == "%PCBNODE%" || token == "%WCNODEID%";
    // The environment wins over --node: with PCBNODE empty and --node=3, "node%PCBNODE%/door.sys"
    // becomes "node3/door.sys".
    if (value.empty() && nodeToken && node) value = std::to_string(*node);
    upper.replace(at, token.size(), value);
    // The offset found in one copy serves both, so each replacement must be made in both or later
    // offsets would no longer match.
    asWritten.replace(at, token.size(), value);
  }
}

}  // namespace

std::string ReadConfiguration(Session& session, const std::string& configPath) {
  auto& rec = session.Record;
  dropfiles::TextLines config;
  try {
    config = dropfiles::ReadTextLines(configPath, kConfigLines, false);
  } catch (const dos::RunError&) {
    TellSysop("cannot open configuration file " + configPath + ": " + WhyUnreadable(configPath));
    throw;
  }
  if (config.Lines.size() < kConfigLinesNeeded) {
    TellSysop("configuration file " + configPath + " has " + std::to_string(config.Lines.size()) +
              " lines; it needs 4: the drop file, the BBS's name, the sysop's first and last name");
    throw dos::RunError(dos::kInputPastEnd);
  }
  // The session is first written here, after both checks, so a failed read leaves it untouched.
  session.ConfigLines = config.Lines;

  std::string asWritten = dos::Trimmed(config.Lines[0]);
  std::string upper = dos::UpperCase(asWritten);
  ReplaceTokens(upper, asWritten, session.GetEnv, session.Command.Node);
  session.DropFilePath = asWritten;
  session.BbsName = dos::Trimmed(config.Lines[1]);
  rec.SysopFirst = dos::Trimmed(config.Lines[2]);
  rec.SysopLast = dos::Trimmed(config.Lines[3]);
  rec.SysopName = rec.SysopFirst + " " + rec.SysopLast;
  return upper;
}

}  // namespace framework
