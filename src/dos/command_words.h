#pragma once
// The blank-separated words of a command line, as DOS programs receive it
// whole: BBS programs may still hand a door its line as one argument. A
// double-quoted span keeps its blanks (--sysop="Jane Doe"); the quotes go.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

std::vector<std::string> SplitWords(std::string_view line);

}  // namespace dos
