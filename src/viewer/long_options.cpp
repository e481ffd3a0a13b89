/*
 * Turns a command line of "--" options into one LongCommand and carries it out. ParseLongOptions
 * walks the words once, storing values through the Set helpers, and checks which options go with
 * the action only after the last word, so their order does not matter. RunLongCommand then answers
 * help and version itself, settles the paths of the two quote files, and hands over to the import,
 * the export or the rebuild.
 */
#include "viewer/long_options.h"

#include <cstdlib>
#include <string_view>

#include "dos/long_options.h"
#include "quotedb/index_rebuild.h"
#include "quotedb/quote_index.h"
#include "viewer/data_summary.h"
#include "viewer/export.h"
#include "viewer/import.h"
#include "viewer/import_decode.h"
#include "viewer/lone_lf_warning.h"
#include "viewer/utf8_warning.h"
#include "viewer/viewer_main.h"

namespace viewer {
namespace {

// The defaults named here are only text: the 30 seconds come from LongCommand::wait, and maxRows
// stays empty until --max-rows is given. A changed default, or a new entry in kOptions, has to be
// carried over by hand.
constexpr const char kUsage[] =
    "Usage: quoteview --import [--replace] [--format=lines|fortune] [--from=ENCODING] [--codes]\n"
    "                 [--keep-lines] [--keep-duplicates] [--max-rows=N] [--max-length=N] [--no-fit]\n"
    "                 [--verbose] [--dir DIR] [--wait=SECONDS] FILE...\n"
    "       quoteview --export [--format=lines|fortune] [--dir DIR] [FILE|-]\n"
    "       quoteview --rebuild [--dir DIR] [--wait=SECONDS]\n"
    "  --import   add the quotes of UTF-8 text or fortune files to QUOTE.DAT, and rebuild QUOTE.PTR\n"
    "  --replace  start QUOTE.DAT afresh instead of adding to it\n"
    "  --format   one quote per line (lines) or entries between lines of \"%\" (fortune);\n"
    "             guessed from each file's content when not given; --export writes fortune\n"
    "  --from     the files' encoding (LATIN1, CP1252, CP437...); else UTF-8, and CP437\n"
    "             for what is no UTF-8\n"
    "  --codes    the files are in the door's own form, as --export writes them: colour codes\n"
    "             stay, every entry is kept as written\n"
    "  --keep-lines       every line break of an entry becomes a \"|\" line break\n"
    "  --keep-duplicates  add a quote even when QUOTE.DAT already has it\n"
    "  --max-rows=N       skip quotes the door needs more than N rows for (default 20)\n"
    "  --max-length=N     skip quotes longer than N characters\n"
    "  --no-fit           keep quotes of any length\n"
    "  --verbose  name every character transliterated or replaced, with file and line\n"
    "  --export   write QUOTE.DAT as UTF-8 text to FILE or standard output\n"
    "  --rebuild  rebuild QUOTE.PTR from QUOTE.DAT and print the number of quotes\n"
    "  --dir DIR  the directory of QUOTE.DAT and QUOTE.PTR\n"
    "  --wait=SECONDS  how long to wait for another writer of the quote files (30)\n"
    "       quoteview --help | --version\n"
    "       quoteview [/A] [/Bn] [/Dn] [/Fn] [/Nn] [/P] [/Qn] [/?]   (the viewer; /? explains)\n"
    "A FILE of \"-\" is standard input (standard output for --export). See quoteview(1).\n";

// Giving the same action twice is accepted; only a second, different one is refused. --help and
// --version set the action directly and so never meet this check.
bool SetAction(LongCommand& c, LongCommand::Action action, std::string& error) {
  if (c.action != LongCommand::Action::kNone && c.action != action) {
    error = "--import, --export and --rebuild cannot be combined";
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

bool SetCount(std::string_view name, std::string_view value, long& count, std::string& error) {
  long n = 0;
  // At most nine digits, so an accepted count is 999,999,999 or less and survives the cast to int
  // for --max-rows. Leading zeros count towards the nine.
  bool digits = !value.empty() && value.size() <= 9;
  for (char c : value) {
    digits = digits && c >= '0' && c <= '9';
    n = n * 10 + (c - '0');
  }
  // Refuses "0" by its value, and "-5", "2x" and an empty value through `digits`. `count` is left
  // untouched then.
  if (!digits || n < 1) {
    error = "option " + std::string(name) + " needs a number of 1 or more";
    return false;
  }
  count = n;
  return true;
}

using dos::OptionValue;
// clang-format off
constexpr dos::LongOption kOptions[] = {
    {"--import"},     {"--rebuild"},  {"--export"},          {"--help"},
    {"--version"},    {"--replace"},  {"--verbose"},         {"--keep-duplicates"},
    {"--codes"},      {"--keep-lines"}, {"--no-fit"},
    {"--format", OptionValue::kRequired},   {"--dir", OptionValue::kRequired},
    {"--from", OptionValue::kRequired},     {"--max-rows", OptionValue::kRequired},
    {"--max-length", OptionValue::kRequired}, {"--wait", OptionValue::kRequired},
};
// clang-format on

bool SetWait(LongCommand& c, std::string_view value, std::string& error) {
  // strtod needs a terminated string, which a string_view does not promise.
  std::string text(value);
  char* end = nullptr;
  // An empty value never reaches strtod, so `end` stays null and the check below refuses it.
  double seconds = text.empty() ? -1 : std::strtod(text.c_str(), &end);
  // "2.5" passes; "5s" does not, as `end` stops at the "s". Written as !(seconds >= 0) the test
  // also refuses "nan", for which every comparison is false, and the upper bound refuses "inf".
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
  bool importOnly = false;  // an option only the import takes was given
  dos::LongOptionReader reader(args, 1, kOptions);
  while (auto item = reader.Next()) {
    using Kind = dos::OptionItem::Kind;
    std::string_view name = item->name;
    switch (item->kind) {
      // This `continue` belongs to the while loop: the word is stored and the chain of option
      // names below is skipped. Files keep the order in which they were given.
      case Kind::kWord: c.files.emplace_back(item->text); continue;
      case Kind::kMissingValue: error = "option " + std::string(name) + " needs a value"; return false;
      case Kind::kUnexpectedValue: error = "option " + std::string(name) + " takes no value"; return false;
      case Kind::kUnknown: error = "unknown option " + std::string(name); return false;
      // Leaves only the switch, so a well-formed option goes on to the chain below.
      case Kind::kOption: break;
    }
    std::optional<std::string_view> value = item->value;
    bool ok = true;
    if (name == "--import") {
      ok = SetAction(c, LongCommand::Action::kImport, error);
    } else if (name == "--rebuild") {
      ok = SetAction(c, LongCommand::Action::kRebuild, error);
    } else if (name == "--export") {
      ok = SetAction(c, LongCommand::Action::kExport, error);
    } else if (name == "--help") {
      c.action = LongCommand::Action::kHelp;
      // Returns at once, past the checks after the loop: "--import --help" succeeds without a
      // FILE, and words after --help are not read. A mistake before it is still reported first.
      return true;
    } else if (name == "--version") {
      c.action = LongCommand::Action::kVersion;
      return true;
    } else if (name == "--replace") {
      c.replace = true;
    } else if (name == "--verbose") {
      c.verbose = true;
    } else if (name == "--format") {
      // Dereferencing `value` relies on kOptions marking the option kRequired, so that
      // kMissingValue has already ended the parse when there is none. A new option that takes a
      // value needs the same mark.
      ok = SetFormat(c, *value, error);
    } else if (name == "--dir") {
      c.dir = std::string(*value);
    } else if (name == "--from") {
      c.from = std::string(*value);
      importOnly = true;
    } else if (name == "--max-rows" || name == "--max-length") {
      // SetCount leaves n at 0 when it refuses the value, and that 0 is still stored; the return
      // on !ok below ends the command before it is used.
      long n = 0;
      ok = SetCount(name, *value, n, error);
      if (name == "--max-rows")
        c.maxRows = static_cast<int>(n);
      else
        c.maxLength = n;
      importOnly = true;
    } else if (name == "--keep-duplicates") {
      c.keepDuplicates = importOnly = true;
    } else if (name == "--codes") {
      c.codes = importOnly = true;
    } else if (name == "--keep-lines") {
      c.keepLines = importOnly = true;
    } else if (name == "--no-fit") {
      c.fit = false;
      importOnly = true;
    } else if (name == "--wait") {
      ok = SetWait(c, *value, error);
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
  // --format is tested here by itself and does not set importOnly, because --export takes it:
  // "--rebuild --format=lines" is refused, "--export --format=lines" passes.
  if (c.action == LongCommand::Action::kRebuild &&
      (!c.files.empty() || c.replace || c.format || c.verbose || importOnly)) {
    error = "--rebuild takes only --dir and --wait";
    return false;
  }
  // No FILE at all is fine here, and stands for standard output.
  if (c.action == LongCommand::Action::kExport &&
      (c.files.size() > 1 || c.replace || c.verbose || importOnly)) {
    error = "--export takes only --format, --dir and one FILE";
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
    // An empty --dir means the current directory; without this the slash added next would turn it
    // into "/", the root. "/bbs" becomes "/bbs/", and a path already ending in a slash is kept.
    std::string dir = command.dir->empty() ? "." : *command.dir;
    if (!dir.ends_with('/')) dir += '/';
    paths.DataPath = dir + quotedb::kDataName;
    paths.PointerPath = dir + quotedb::kPointerName;
  } else {
    LocateDataFiles(paths, args.empty() ? std::string() : args[0]);
  }
  if (command.action == LongCommand::Action::kImport) {
    // Checked before the import starts, so that a misspelt encoding ends with the usage exit code
    // and no file touched.
    if (command.from && !EncodingKnown(*command.from)) {
      err << "quoteview: unknown encoding '" << *command.from << "' for --from (iconv -l lists them)\n";
      return kUsageExitCode;
    }
    return RunImport(command, paths.DataPath, paths.PointerPath, out, err);
  }
  if (command.action == LongCommand::Action::kExport) {
    // An empty optional equals no value, so a missing --format falls to fortune.
    ExportFormat format =
        command.format == ImportFormat::kLines ? ExportFormat::kLines : ExportFormat::kFortune;
    return RunExport(paths.DataPath, format, command.files.empty() ? "-" : command.files[0], out, err);
  }

  // Only kRebuild gets this far: the parser refuses kNone, and the other actions have returned
  // above.
  quotedb::RebuildOutcome outcome = quotedb::RebuildQuietly(paths.DataPath, paths.PointerPath, command.wait);
  if (!outcome.ok) {
    err << "quoteview: " << outcome.error << "\n";
    return 1;
  }
  // Both warnings go to `err`, so a script reading `out` gets the summary line alone, and neither
  // changes the exit code of 0.
  WarnOfLoneLineFeeds(paths.DataPath, outcome.firstLoneLineFeed, err);
  if (outcome.summary.firstUtf8Line > 0)
    err << Utf8WarningText(paths.DataPath, outcome.summary.firstUtf8Line) << "\n";
  out << SummaryLine(outcome.summary) << "\n";
  return 0;
}

}  // namespace viewer
