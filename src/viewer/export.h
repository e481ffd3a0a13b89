#pragma once
// quoteview --export: QUOTE.DAT back out as UTF-8 text, in a form that
// `--import --codes` reads back to the same bytes.
#include <ostream>
#include <string>
#include <string_view>

namespace viewer {

enum class ExportFormat { kLines, kFortune };

// One QUOTE.DAT line (without its line end) as UTF-8 text, each line of it
// ended by LF: the line itself (lines), or one line per "|" part with the
// author part "  - Name" as "\t\t-- Name", then a "%" line (fortune). Every
// byte becomes the glyph the PC shows for it; a line that would read as an
// entry separator starts with a fullwidth percent sign instead.
void ExportQuote(std::string_view quote, ExportFormat format, std::string& out);

// The exit code: 0, or 1 when QUOTE.DAT cannot be read or `target` ("-":
// `out`) cannot be written; a file at `target` is then unchanged.
int RunExport(const std::string& dataPath, ExportFormat format, const std::string& target, std::ostream& out,
              std::ostream& err);

// U+FF05, written for the "%" that would begin a separator line.
constexpr char32_t kEscapedPercent = 0xFF05;

}  // namespace viewer
