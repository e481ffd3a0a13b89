/*
 * Breaks a quote into indented lines and prints it between a header and a footer rule. WrapQuote
 * does the breaking without touching the door, and PrintQuote sends its lines out in order.
 * Lengths are counted in bytes, so colour codes in the text use up budget too.
 */
#include "door/quote_layout.h"

#include "dos/basic_text.h"
#include "framework/door_print.h"

namespace door {
namespace {

constexpr size_t kLineBudget = 73;
constexpr size_t kKeepAfterBreak = 2048;
const std::string kRule(1, '\xC4');

std::string Rule(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += kRule;
  return s;
}

// Every print of the quote: background 0, kept position, colour codes on.
void Print(framework::Door& door, const std::string& text, int fore, bool newLine) {
  framework::DoorPrint(door, text, {.Fore = fore, .NewLine = newLine, .Codes = true});
}

}  // namespace

std::vector<QuoteLine> WrapQuote(std::string QuoteText) {
  std::vector<QuoteLine> lines;
  for (bool MoreLines = true; MoreLines;) {
    std::string QuotePiece;
    bool separator = false;
    if (QuoteText.size() <= kLineBudget) {
      QuotePiece = QuoteText;
    } else {
      size_t budget = QuoteText[0] == '`' ? kLineBudget + 1 : kLineBudget;
      std::string candidate = QuoteText.substr(0, budget);
      // The last space within the budget ends the piece: with spaces at 70 and 76 of a longer
      // text, characters 0 to 69 are printed and the rest starts at 71.
      size_t space = candidate.rfind(' ');
      if (space != std::string::npos) {
        QuotePiece = candidate.substr(0, space);
        separator = true;
      } else {
        QuotePiece = candidate;  // a hard cut inside a word
      }
    }
    // A bar cuts the piece shorter still; a space found above then stays in the rest, and only the
    // bar is skipped.
    size_t bar = QuotePiece.find('|');
    if (bar != std::string::npos) {
      QuotePiece.resize(bar);
      separator = true;
    }

    if (!QuotePiece.empty() && QuotePiece[0] == '`') {
      lines.push_back({false, "  " + QuotePiece});
    } else if (QuotePiece.rfind("  - ", 0) == 0) {
      lines.push_back({true, " " + QuotePiece});
    } else {
      lines.push_back({false, "   " + dos::Trimmed(QuotePiece)});
    }

    // Each round takes off at least one character, since an empty piece comes only from a leading
    // space or bar, which is skipped. A trailing bar leaves an empty rest, which gives one more
    // line of three blanks.
    if (QuotePiece.size() < QuoteText.size()) {
      size_t next = QuotePiece.size() + (separator ? 1 : 0);
      QuoteText = dos::RightTrimmed(QuoteText.substr(std::min(next, QuoteText.size()), kKeepAfterBreak));
    } else {
      MoreLines = false;
      QuoteText.clear();
    }
  }
  return lines;
}

void PrintHeader(framework::Door& door, int32_t QuoteIndex) {
  framework::DoorNewLine(door, 1);
  std::string n = framework::SignedText(QuoteIndex);
  Print(door, Rule(2) + " ", 4, false);
  Print(door, "Your Quote of the Day #" + n, 14, false);
  // Number and rule share 39 columns: a one-character n is followed by 38 characters of this
  // string, and the header stays 79 wide.
  std::string rule = " " + Rule(57) + " ";
  Print(door, rule.substr(0, n.size() > 39 ? 0 : 39 - n.size()), 4, false);
  Print(door, " Ver. 1.9.2 ", 14, false);
  Print(door, Rule(2), 4, true);
}

void PrintQuote(framework::Door& door, const std::string& QuoteText) {
  for (const QuoteLine& line : WrapQuote(QuoteText)) {
    if (line.BlankLineBefore) framework::DoorNewLine(door, 1);
    Print(door, line.Text, 15, true);
  }
}

void PrintFooter(framework::Door& door) {
  Print(door, Rule(51) + " ", 4, false);
  Print(door, "By Brindlewick Software", 14, false);
  Print(door, " " + Rule(2), 4, true);
}

}  // namespace door
