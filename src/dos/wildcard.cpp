/*
 * Matches a name against a pattern in one forward scan that goes back to the latest star on a
 * mismatch; if that fails, a pattern ending in ".*" gets a second scan without it.
 */
#include "dos/wildcard.h"

namespace dos {
namespace {

char Fold(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool SameChar(char p, char n, bool foldCase) { return p == n || (foldCase && Fold(p) == Fold(n)); }

// Greedy match with one backtrack point: the last "*" seen.
bool Glob(std::string_view pattern, std::string_view name, bool foldCase) {
  std::size_t p = 0, n = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameChar(pattern[p], name[n], foldCase))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // The star takes one more character of the name and the rest is tried again: "*AB" on "AAB"
      // fails at the second A, restarts with the star holding one A, and matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool HasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool MatchWildcard(std::string_view pattern, std::string_view name, bool foldCase) {
  if (Glob(pattern, name, foldCase)) return true;
  // A final ".*" may match nothing at all.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*")
    return Glob(pattern.substr(0, pattern.size() - 2), name, foldCase);
  return false;
}

}  // namespace dos
