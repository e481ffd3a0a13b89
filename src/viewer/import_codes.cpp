/*
 * Rebuilds one QUOTE.DAT line from an entry's lines, putting "|" between them. Each line is
 * decoded, then mapped character by character: a raw byte goes back unchanged, and other
 * characters take their own CP437 byte where there is one. What is left goes to the encoder, the
 * only path that reports a change.
 */
#include "viewer/import_codes.h"

#include <string_view>

#include "console/cp437.h"
#include "viewer/export.h"

namespace viewer {
namespace {

constexpr std::string_view kFortuneAuthor = "\t\t-- ";

void AppendCodes(const std::u32string& text, long line, Cp437Encoder& encoder, const ChangeReport& report,
                 std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= kRawByteBase) {
      out += static_cast<char>(c - kRawByteBase);
      continue;
    }
    if (c == kEscapedPercent && i == 0) {
      out += '%';
      continue;
    }
    int byte = console::Cp437FromCodePoint(c);
    if (byte >= 0) {
      out += static_cast<char>(byte);
      continue;
    }
    // One character may become several bytes, so the report gets everything from here on.
    size_t at = out.size();
    Cp437Encoder::Change change = encoder.Append(c, out);
    if (change != Cp437Encoder::Change::kNone && report)
      report(line, c, std::string_view(out).substr(at), change);
  }
}

}  // namespace

std::string BuildCodesQuote(const std::vector<std::string>& lines, long firstLine, SourceDecoder& decoder,
                            Cp437Encoder& encoder, size_t& odd, const ChangeReport& report) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view raw = lines[i];
    if (i > 0) out += '|';
    // Matched on the raw bytes, since decoding turns the two tabs into blanks.
    if (raw.starts_with(kFortuneAuthor)) {
      out += "  - ";
      raw.remove_prefix(kFortuneAuthor.size());
    }
    AppendCodes(decoder.Decode(raw, odd), firstLine + static_cast<long>(i), encoder, report, out);
  }
  return out;
}

}  // namespace viewer
