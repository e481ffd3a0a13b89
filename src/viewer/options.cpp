/*
 * Reads the viewer's DOS-style words, such as /B1, into its state. ParseOptions takes them from
 * left to right; ApplyOption checks one word, stores its number and returns the action that
 * follows. The state's quote counts must be set beforehand, since /A and /Q use them. A later word
 * overrides an earlier one that sets the same field.
 */
#include "viewer/options.h"

#include <cctype>
#include <limits>

#include "viewer/help_screen.h"
#include "viewer/rebuild.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The number stored in a field of type T: held at the field's limits.
template <class T>
T Narrow(int64_t value) {
  // For an int16_t field 40000 is held at 32767 instead of wrapping to a negative number.
  if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
  if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

OptionResult Invalid(std::string_view text, std::string_view arg) {
  return {OptionAction::kInvalid, std::string(text) + std::string(arg)};
}

}  // namespace

// Stops at the first character that is no digit: "12x" gives 12, and text without digits gives 0.
int64_t ReadNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    int digit = text[i] - '0';
    // Tested before multiplying, so the product cannot overflow; once at kMax the value stays
    // there.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return negative ? -value : value;
}

OptionResult ApplyOption(ViewerState& s, std::string_view arg) {
  // Guards arg[1] and substr(2) below. The first character is not looked at, so "-B1" works like
  // "/B1".
  if (arg.size() < 2) return Invalid("Unknown parameter error = ", arg);
  int64_t number = ReadNumber(arg.substr(2));
  switch (std::toupper(static_cast<unsigned char>(arg[1]))) {
    case 'A':
      s.ShowAll = true;
      s.Repeat = true;
      // Widened before adding 1, so the largest EntryCount cannot overflow.
      s.LoopsLeft = Narrow<int32_t>(int64_t{s.EntryCount} + 1);
      s.QuoteNumber = 1;
      return {};
    case 'B':
      if (number < 0 || number > 7) return Invalid("Invalid Background colour setting = ", arg);
      s.BackColor = Narrow<int16_t>(number);
      return {};
    case 'D':
      if (number < 0) return Invalid("Invalid Delay setting = ", arg);
      s.DelaySecs = Narrow<int16_t>(number);
      return {};
    case 'F':
      if (number < 0 || number > 15) return Invalid("Invalid Foreground colour setting = ", arg);
      s.ForeColor = Narrow<int16_t>(number);
      return {};
    case 'N':
    case 'L':
      if (number < 0) return Invalid("Invalid Loop number = ", arg);
      s.LoopsLeft = Narrow<int32_t>(number);
      s.Repeat = true;
      // A bare /N reads as 0 and so repeats endlessly too.
      if (number == 0) s.Endless = true;
      return {};
    case 'P': return {OptionAction::kRebuild, {}};
    case 'Q':
      if (number < 1 || number > s.QuoteCount()) return Invalid("Invalid Quote number = ", arg);
      s.QuoteNumber = Narrow<int32_t>(number);
      return {};
    case '?': return {OptionAction::kHelp, {}};
    default: return Invalid("Unknown parameter error = ", arg);
  }
}

void ParseOptions(Viewer& v, const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    OptionResult result = ApplyOption(v.state, args[i]);
    switch (result.action) {
      case OptionAction::kNext: break;
      // Without a break, these cases rely on EndViewer and ShowHelp not returning.
      case OptionAction::kRebuild: RebuildPointerFile(v); EndViewer(0);
      case OptionAction::kHelp: ShowHelp(v, "");
      case OptionAction::kInvalid: ShowHelp(v, result.message);
    }
  }
}

}  // namespace viewer
