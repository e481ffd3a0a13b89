#pragma once
// The terminal's encoding as the C library would take it from the
// environment's locale, read from the locale's name wherever the name settles
// it, so that a start reads no locale files (LocaleEncoding in console.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The locale LC_CTYPE takes from the environment: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, else "C".
std::string CtypeLocaleName(const std::function<const char*(const char*)>& getEnv);

// What the name alone tells, or nothing when only the C library's own files
// can: "C" and "POSIX" are plain ASCII; a name whose codeset is UTF-8 is
// UTF-8 when `installed` finds its folder (the locale's name, or the name
// with the codeset as the library normalises it, "utf8"). Every other name
// is left to the library, as are locales from LOCPATH.
std::optional<Encoding> EncodingByName(std::string_view name, bool locpathSet,
                                       const std::function<bool(const std::string&)>& installed);

// The library's own answer: the locale set from the environment, its
// codeset asked and the program's locale put back.
Encoding LibraryLocaleEncoding();

}  // namespace console
