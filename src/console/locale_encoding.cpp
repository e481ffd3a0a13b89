#include "console/locale_encoding.h"

#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

// Where the C library keeps the locales it was built to find.
constexpr const char* kLocaleDir = "/usr/lib/locale/";

// "UTF-8" as the library compares codesets: letters and digits only, in
// lower case; digits alone get "iso" in front.
std::string NormalisedCodeset(std::string_view codeset) {
  std::string out;
  bool onlyDigits = true;
  for (char c : codeset) {
    auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      out += static_cast<char>(std::tolower(u));
      onlyDigits = false;
    } else if (std::isdigit(u)) {
      out += c;
    }
  }
  return onlyDigits ? "iso" + out : out;
}

bool FolderInstalled(const std::string& name) {
  return ::access((kLocaleDir + name + "/LC_CTYPE").c_str(), F_OK) == 0;
}

}  // namespace

std::string CtypeLocaleName(const std::function<const char*(const char*)>& getEnv) {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = getEnv(variable);
    if (value && *value) return value;
  }
  return "C";
}

std::optional<Encoding> EncodingByName(std::string_view name, bool locpathSet,
                                       const std::function<bool(const std::string&)>& installed) {
  if (name == "C" || name == "POSIX") return Encoding::kCp437;
  if (locpathSet || name.find('/') != std::string_view::npos) return std::nullopt;
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  size_t at = name.find('@', dot);
  std::string_view codeset =
      name.substr(dot + 1, at == std::string_view::npos ? std::string_view::npos : at - dot - 1);
  std::string normalised = NormalisedCodeset(codeset);
  if (normalised != "utf8") return std::nullopt;
  // The library looks for the normalised spelling too; Debian installs that one.
  std::string withNormalised = std::string(name.substr(0, dot + 1)) + normalised +
                               std::string(at == std::string_view::npos ? "" : name.substr(at));
  if (installed(withNormalised) || (withNormalised != name && installed(std::string(name)))) {
    return Encoding::kUtf8;
  }
  return std::nullopt;
}

Encoding LibraryLocaleEncoding() {
  // The locale is only asked, then put back: the programs' own byte handling
  // (case conversion of CP437 text) must not change with it.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current ? current : "C";
  Encoding encoding = Encoding::kCp437;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0)) {
      encoding = Encoding::kUtf8;
    }
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return encoding;
}

Encoding LocaleEncoding() {
  std::string name = CtypeLocaleName([](const char* v) { return std::getenv(v); });
  const char* locpath = std::getenv("LOCPATH");
  if (auto byName = EncodingByName(name, locpath && *locpath, FolderInstalled)) return *byName;
  return LibraryLocaleEncoding();
}

}  // namespace console
