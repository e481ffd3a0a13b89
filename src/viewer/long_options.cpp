#include "viewer/long_options.h"

#include <cstdlib>
#include <string_view>

#include "quotedb/quote_index.h"
#include "viewer/import.h"
#include "viewer/quiet_rebuild.h"
#include "viewer/viewer_main.h"

namespace viewer {
namespace {

constexpr const char kUsage[] =
    "Usage: quoteview --import [--replace] [--format=lines|fortune] [--verbose] [--dir DIR] "
    "[--wait=SECONDS] FILE...\n"
    "       quoteview --rebuild [--dir DIR] [--wait=SECONDS]\n"
    "  --import   add the quotes of UTF-8 text or fortune files to QUOTE.DAT, and rebuild QUOTE.PTR\n"
    "  --replace  start QUOTE.DAT afresh instead of adding to it\n"
    "  --format   one quote per line (lines) or entries between lines of \"%\" (fortune);\n"
    "             guessed from each file's content when not given\n"
    "  --verbose  name every character transliterated or replaced, with file and line\n"
    "  --rebuild  rebuild QUOTE.PTR from QUOTE.DAT and print the number of entries\n"
    "  --dir DIR  the directory of QUOTE.DAT and QUOTE.PTR\n"
    "  --wait=SECONDS  how long to wait for another writer of the quote files (30)\n"
    "       quoteview --help | --version\n"
    "       quoteview [/A] [/Bn] [/Dn] [/Fn] [/Nn] [/P] [/Qn] [/?]   (the viewer; /? explains)\n"
    "A FILE of \"-\" is standard input. See quoteview(1).\n";

bool SetAction(LongCommand& c, LongCommand::Action action, std::string& error) {
  if (c.action != LongCommand::Action::kNone && c.action != action) {
    error = "--import and --rebuild cannot be combined";
    return false;
  }
  c.action = action;
  return true;
}

bool SetFormat(LongCommand& c, std::string_view value, std::string& error) {
  if (value == "lines") {
    c.format = ImportFormat::kLines;
  } else if (value == "fortune") {
    c.format = ImportFormat::kFortune;
  } else {
    error = "unknown format '" + std::string(value) + "' (lines or fortune)";
    return false;
  }
  return true;
}

bool SetWait(LongCommand& c, std::string_view value, std::string& error) {
  std::string text(value);
  char* end = nullptr;
  double seconds = text.empty() ? -1 : std::strtod(text.c_str(), &end);
  if (end == nullptr || *end != '\0' || !(seconds >= 0) || seconds > 1e6) {
    error = "--wait takes a number of seconds, not '" + text + "'";
    return false;
  }
  c.wait = seconds;
  return true;
}

}  // namespace

bool IsLongOptionCommand(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i].starts_with("--")) return true;
  return false;
}

bool ParseLongOptions(const std::vector<std::string>& args, LongCommand& c, std::string& error) {
  bool filesOnly = false;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (filesOnly || !arg.starts_with("--")) {
      c.files.emplace_back(arg);
      continue;
    }
    std::string_view name = arg.substr(0, arg.find('='));
    std::optional<std::string_view> value;
    if (name.size() < arg.size()) value = arg.substr(name.size() + 1);
    bool takesValue = name == "--format" || name == "--dir" || name == "--wait";
    if (takesValue && !value) {
      if (i + 1 >= args.size()) {
        error = "option " + std::string(name) + " needs a value";
        return false;
      }
      value = args[++i];
    } else if (!takesValue && value) {
      error = "option " + std::string(name) + " takes no value";
      return false;
    }
    bool ok = true;
    if (arg == "--") {
      filesOnly = true;
    } else if (name == "--import") {
      ok = SetAction(c, LongCommand::Action::kImport, error);
    } else if (name == "--rebuild") {
      ok = SetAction(c, LongCommand::Action::kRebuild, error);
    } else if (name == "--help") {
      c.action = LongCommand::Action::kHelp;
      return true;
    } else if (name == "--version") {
      c.action = LongCommand::Action::kVersion;
      return true;
    } else if (name == "--replace") {
      c.replace = true;
    } else if (name == "--verbose") {
      c.verbose = true;
    } else if (name == "--format") {
      ok = SetFormat(c, *value, error);
    } else if (name == "--dir") {
      c.dir = std::string(*value);
    } else if (name == "--wait") {
      ok = SetWait(c, *value, error);
    } else {
      error = "unknown option " + std::string(name);
      ok = false;
    }
    if (!ok) return false;
  }
  if (c.action == LongCommand::Action::kNone) {
    error = "--import or --rebuild is needed";
    return false;
  }
  if (c.action == LongCommand::Action::kImport && c.files.empty()) {
    error = "--import needs at least one FILE";
    return false;
  }
  if (c.action == LongCommand::Action::kRebuild &&
      (!c.files.empty() || c.replace || c.format || c.verbose)) {
    error = "--rebuild takes only --dir and --wait";
    return false;
  }
  return true;
}

int RunLongCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  LongCommand command;
  std::string error;
  if (!ParseLongOptions(args, command, error)) {
    err << "quoteview: " << error << " (quoteview --help shows the options)\n";
    return kUsageExitCode;
  }
  if (command.action == LongCommand::Action::kHelp) {
    out << kUsage;
    return 0;
  }
  if (command.action == LongCommand::Action::kVersion) {
    out << "quoteview " ORACLUM_VERSION "\n";
    return 0;
  }
  ViewerState paths;
  if (command.dir) {
    std::string dir = command.dir->empty() ? "." : *command.dir;
    if (!dir.ends_with('/')) dir += '/';
    paths.DataPath = dir + quotedb::kDataName;
    paths.PointerPath = dir + quotedb::kPointerName;
  } else {
    LocateDataFiles(paths, args.empty() ? std::string() : args[0]);
  }
  if (command.action == LongCommand::Action::kImport)
    return RunImport(command, paths.DataPath, paths.PointerPath, out, err);

  RebuildOutcome outcome = RebuildQuietly(paths.DataPath, paths.PointerPath, command.wait);
  if (!outcome.ok) {
    err << "quoteview: " << outcome.error << "\n";
    return 1;
  }
  out << outcome.entries << "\n";
  return 0;
}

}  // namespace viewer
