#pragma once
// The GNU-style long options, for scripts: no terminal, no window, no pause.
// They never clash with the DOS-style options: any word that begins with
// "--" makes the whole command line one of these.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace viewer {

enum class ImportFormat { kLines, kFortune };

struct LongCommand {
  enum class Action { kNone, kImport, kRebuild, kExport, kHelp, kVersion };
  Action action = Action::kNone;
  bool replace = false;
  bool verbose = false;
  std::optional<ImportFormat> format;  // none: guessed from each file's content
  bool keepDuplicates = false;
  bool codes = false;      // the files are in the door's own form, colour codes and all
  bool keepLines = false;  // every line break of an entry a "|"
  bool fit = true;         // skip what the door cannot show on one screen
  std::optional<int> maxRows;
  std::optional<long> maxLength;
  std::optional<std::string> from;  // the files' encoding; none: UTF-8, else CP437
  std::optional<std::string> dir;
  double wait = 30;  // seconds a writer waits for the lock of the quote files
  std::vector<std::string> files;
};

bool IsLongOptionCommand(const std::vector<std::string>& args);

// Reads args[1..]; false with the sysop's line in `error`.
bool ParseLongOptions(const std::vector<std::string>& args, LongCommand& command, std::string& error);

// Runs the command; the exit code. args[0] is the program's path, which
// places the quote files as for the viewer when --dir is not given.
int RunLongCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

constexpr int kUsageExitCode = 2;

}  // namespace viewer
