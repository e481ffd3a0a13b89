#pragma once
// The command line: one option an argument, chosen by its second character.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/viewer_state.h"

namespace viewer {

// The longest leading signed decimal number (blanks and one sign before the
// digits), held at the limits of 64 bits; 0 when there is none.
int64_t ReadNumber(std::string_view text);

enum class OptionAction { kNext, kRebuild, kHelp, kInvalid };

struct OptionResult {
  OptionAction action = OptionAction::kNext;
  std::string message;  // for kInvalid
};

// Applies one argument to the settings (EntryCount must be known).
OptionResult ApplyOption(ViewerState& s, std::string_view arg);

// Applies args[1..] from left to right: an invalid option shows its message
// on the help screen, /? the help screen, /P rebuilds the index; each of those
// ends the viewer.
void ParseOptions(Viewer& v, const std::vector<std::string>& args);

}  // namespace viewer
