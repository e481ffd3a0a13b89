/*
 * Runs each pattern against a name twice, with and without case folding, so a row shows whether
 * only the case stands in the way.
 */
#include "dos/wildcard.h"

#include <gtest/gtest.h>

namespace {

// A final ".*" also matches a name without an extension: "QUOTE.*" takes QUOTE but not QUOTES. The
// dot in "*.DAT" is required, so DAT alone fails, and each question mark needs one character. In
// "*x" against xxxx the star must stretch over three letters, not stop at the first x.
TEST(MatchWildcard, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool exact;   // without case folding
    bool folded;  // with it
  } cases[] = {
      {"QUOTE.DAT", "QUOTE.DAT", true, true},
      {"QUOTE.DAT", "quote.dat", false, true},
      {"QUOTE.DAT", "QUOTE.DA", false, false},
      {"*", "anything.at.all", true, true},
      {"*.*", "README", true, true},
      {"*.*", "QUOTE.DAT", true, true},
      {"*.*", ".profile", true, true},
      {"QUOTE.*", "QUOTE", true, true},
      {"QUOTE.*", "QUOTES", false, false},
      {"backup.tar.*", "backup.tar", true, true},
      {"backup.tar.*", "backup.tar.gz", true, true},
      {"*.DAT", "QUOTE.DAT", true, true},
      {"*.DAT", "QUOTE.PTR", false, false},
      {"*.DAT", "DAT", false, false},
      {"Q?OTE.*", "QUOTE.PTR", true, true},
      {"?", "", false, false},
      {"??", "A", false, false},
      {"a*b*c", "aXXbYYbZc", true, true},
      {"a*b*c", "aXXbYYbZ", false, false},
      {"*x", "xxxx", true, true},
      {"DORINFO?.DEF", "dorinfo1.def", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::MatchWildcard(c.pattern, c.name, false), c.exact) << c.pattern << " ~ " << c.name;
    EXPECT_EQ(dos::MatchWildcard(c.pattern, c.name, true), c.folded)
        << c.pattern << " ~ " << c.name << " (folded)";
  }
}

}  // namespace
