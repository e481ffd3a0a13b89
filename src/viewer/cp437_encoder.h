#pragma once
// Characters to the CP437 bytes of QUOTE.DAT, through iconv: what the code
// page lacks is transliterated (curly quotes to straight ones, dashes to
// "-", "…" to "..."), and what the door would read as a colour-code
// delimiter or a line break is replaced by a look-alike, so that a quote
// shows as written.
#include <iconv.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace viewer {

// A byte that is no UTF-8, kept as the CP437 character it already is.
constexpr char32_t kRawByteBase = 0x110000;

class Cp437Encoder {
 public:
  enum class Change { kNone, kTransliterated, kReplaced };

  Cp437Encoder();  // throws std::runtime_error when iconv has no CP437
  ~Cp437Encoder();
  Cp437Encoder(const Cp437Encoder&) = delete;
  Cp437Encoder& operator=(const Cp437Encoder&) = delete;

  // Appends the CP437 form of `c` (a code point, or kRawByteBase + byte).
  Change Append(char32_t c, std::string& out);

 private:
  struct Form {
    std::string bytes;
    Change change;
  };
  Form Convert(char32_t c);

  iconv_t exact_;
  iconv_t translit_;
  // The forms met so far: the first plane by table, the rest by map.
  std::vector<int32_t> planeZero_;  // index into forms_ + 1; 0: not yet
  std::vector<Form> forms_;
  std::unordered_map<char32_t, Form> cache_;
};

// Printable ASCII that is no colour-code delimiter nor line break, nor a
// blank: its own CP437 byte.
constexpr bool IsPlainAscii(char32_t c) {
  return c > 0x20 && c < 0x7F && c != '@' && c != '^' && c != '|' && c != '{' && c != '}' && c != '~' &&
         c != '`';
}

// The look-alike of a delimiter byte, or the byte itself.
char LookAlike(char c);

}  // namespace viewer
