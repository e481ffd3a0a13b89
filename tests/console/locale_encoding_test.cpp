/*
 * Checks how the terminal's encoding follows from the locale: which variable names it, what the
 * name alone settles, and whether that agrees with the C library. The first two tests pass in
 * their own lookups and leave the environment alone; the last one changes LC_ALL and puts it back
 * at its end.
 */
#include "console/locale_encoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace console {
namespace {

TEST(CtypeLocaleName, TheFirstSetAndNonEmptyOfLcAllLcCtypeLang) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string name;
  } cases[] = {
      {{}, "C"},
      {{{"LANG", "de_DE.UTF-8"}}, "de_DE.UTF-8"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "C"}}, "C"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", "C"}, {"LC_ALL", "POSIX"}}, "POSIX"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_CTYPE", ""}, {"LC_ALL", ""}}, "de_DE.UTF-8"},
      {{{"LANG", ""}}, "C"},
  };
  for (const auto& c : cases) {
    // Null means an unset variable, as with getenv, which keeps it apart from one set to nothing;
    // the pointer stays good because c.env outlives the call.
    auto get = [&](const char* v) -> const char* {
      auto it = c.env.find(v);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(CtypeLocaleName(get), c.name);
  }
}

TEST(EncodingByName, SettlesWhatTheNameSaysAndLeavesTheRestToTheLibrary) {
  const std::set<std::string> folders = {"C.utf8", "en_US.UTF-8", "sr_RS.utf8@latin"};
  auto installed = [&](const std::string& f) { return folders.count(f) > 0; };
  struct Case {
    const char* name;
    std::optional<Encoding> expected;
  } cases[] = {
      {"C", Encoding::kCp437},
      {"POSIX", Encoding::kCp437},
      {"C.UTF-8", Encoding::kUtf8},  // found by the normalised spelling
      {"C.utf8", Encoding::kUtf8},
      {"en_US.UTF-8", Encoding::kUtf8},  // by the name as written
      {"sr_RS.UTF-8@latin", Encoding::kUtf8},
      {"fr_FR.UTF-8", std::nullopt},  // not installed: the library has the last word
      {"de_DE.ISO-8859-1", std::nullopt},
      {"en_US", std::nullopt},
      {"C.UTF-8/../x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodingByName(c.name, false, installed), c.expected) << c.name;
  // With the flag set, a UTF-8 name is left to the library although its folder is in the set,
  // while plain C is still settled at once.
  EXPECT_EQ(EncodingByName("C.UTF-8", true, installed), std::nullopt);
  EXPECT_EQ(EncodingByName("C", true, installed), Encoding::kCp437);
}

// Whatever the name, the answer is the C library's on this machine.
TEST(LocaleEncodingTest, AgreesWithTheLibraryForEveryKindOfName) {
  const char* old = std::getenv("LC_ALL");
  // Copied because setenv may change the memory that getenv's pointer leads to.
  const std::string saved = old ? old : "";
  for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8", "C.UTF8", "xx_YY.UTF-8", "en_US",
                           "de_DE.ISO-8859-1", "C.UTF-8@euro"}) {
    setenv("LC_ALL", name, 1);
    EXPECT_EQ(LocaleEncoding(), LibraryLocaleEncoding()) << name;
  }
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace console
