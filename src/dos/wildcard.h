#pragma once
// DOS-style name patterns: "*" any run of characters, "?" any one character.
#include <string_view>

namespace dos {

bool HasWildcards(std::string_view pattern);

// A final ".*" may match nothing, so "*.*" matches every name and "QUOTE.*"
// matches "QUOTE", as DOS searches do. With foldCase, ASCII letters match in
// either case.
bool MatchWildcard(std::string_view pattern, std::string_view name, bool foldCase);

}  // namespace dos
