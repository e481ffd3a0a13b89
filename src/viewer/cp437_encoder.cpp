/*
 * Turns one character at a time into CP437 bytes and reports how the result departs from the
 * input. Append picks the route by range: raw bytes pass straight through, ASCII goes through a
 * table built at compile time, and the rest goes to Convert, which tries an exact iconv conversion
 * before a transliterating one. Convert's results are remembered, so a repeated character seldom
 * reaches iconv.
 */
#include "viewer/cp437_encoder.h"

#include <array>
#include <cerrno>
#include <stdexcept>

#include "console/cp437.h"

namespace viewer {
namespace {

constexpr size_t kCacheLimit = 4096;

// The door's colour-code delimiters and its forced line break, each with the
// CP437 glyph nearest to it that means nothing to the door.
struct LookAlikePair {
  char delimiter;
  char glyph;
};
// clang-format off
constexpr LookAlikePair kLookAlikes[] = {
    {'@', '\xA6'},  // ª
    {'^', '\xEF'},  // ∩
    {'|', '\xB3'},  // │
    {'{', '('},    {'}', ')'},
    {'~', '\xF7'},  // ≈
    {'`', '\''},
};
// clang-format on

constexpr std::array<char, 128> MakeAscii() {
  std::array<char, 128> table{};
  for (size_t c = 0; c < 128; ++c) table[c] = static_cast<char>(c);
  for (const LookAlikePair& p : kLookAlikes) table[static_cast<unsigned char>(p.delimiter)] = p.glyph;
  return table;
}
constexpr std::array<char, 128> kAscii = MakeAscii();

bool Run(iconv_t cd, const std::string& in, std::string& out) {
  // Puts the descriptor back in its initial state, so that an earlier failed conversion leaves
  // nothing behind for this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[32];
  char* from = const_cast<char*>(in.data());
  size_t fromLeft = in.size();
  char* to = buffer;
  size_t toLeft = sizeof buffer;
  // Fails too when the result outgrows the 32-byte buffer; `out` is then left as it was.
  if (iconv(cd, &from, &fromLeft, &to, &toLeft) == static_cast<size_t>(-1)) return false;
  out.assign(buffer, to);
  return true;
}

bool IsDash(char32_t c) { return (c >= 0x2010 && c <= 0x2015) || c == 0x2212 || c == 0xFE58; }

}  // namespace

char LookAlike(char c) {
  for (const LookAlikePair& p : kLookAlikes)
    if (p.delimiter == c) return p.glyph;
  return c;
}

Cp437Encoder::Cp437Encoder()
    : exact_(iconv_open("CP437", "UTF-8")), translit_(iconv_open("CP437//TRANSLIT", "UTF-8")) {
  if (exact_ == reinterpret_cast<iconv_t>(-1) || translit_ == reinterpret_cast<iconv_t>(-1))
    throw std::runtime_error("iconv cannot convert UTF-8 to CP437 here");
}

Cp437Encoder::~Cp437Encoder() {
  iconv_close(exact_);
  iconv_close(translit_);
}

Cp437Encoder::Form Cp437Encoder::Convert(char32_t c) {
  // Settled before iconv is asked, so U+2014 gives "-" whatever iconv would choose.
  if (IsDash(c)) return {"-", Change::kTransliterated};
  std::string utf8;
  console::AppendUtf8(c, utf8);
  std::string bytes;
  // A control code is no glyph: iconv's 0x01 to 0x1F are not the PC's faces.
  if (Run(exact_, utf8, bytes) && !bytes.empty() && static_cast<unsigned char>(bytes[0]) >= 0x20)
    return {bytes, Change::kNone};
  // A combining accent after its letter is transliterated to nothing.
  if (!Run(translit_, utf8, bytes)) bytes = "?";
  std::string shown;
  for (char b : bytes) {
    // A transliteration can itself yield a delimiter such as '^', so its bytes are swapped as
    // typed ones are.
    if (static_cast<unsigned char>(b) >= 0x20 && b != 0x7F) shown += LookAlike(b);
  }
  if (shown.empty() && !bytes.empty()) shown = "?";
  return {shown, Change::kTransliterated};
}

Cp437Encoder::Change Cp437Encoder::Append(char32_t c, std::string& out) {
  if (c >= kRawByteBase) {
    out += static_cast<char>(c - kRawByteBase);
    return Change::kNone;
  }
  if (c < 0x80) {
    char glyph = kAscii[c];
    out += glyph;
    return glyph == static_cast<char>(c) ? Change::kNone : Change::kReplaced;
  }
  if (c < 0x10000) {
    // The table takes 65,536 entries of four bytes, 256 KiB, so it is allocated only when the
    // first character that needs it arrives.
    if (planeZero_.empty()) planeZero_.assign(0x10000, 0);
    int32_t& slot = planeZero_[c];
    if (slot == 0) {
      forms_.push_back(Convert(c));
      slot = static_cast<int32_t>(forms_.size());
    }
    const Form& form = forms_[static_cast<size_t>(slot - 1)];
    out += form.bytes;
    return form.change;
  }
  auto found = cache_.find(c);
  if (found == cache_.end()) {
    Form form = Convert(c);
    // Clearing comes before the emplace, so `found` stays valid and the map never passes 4096
    // entries; a dropped form is converted again when next met.
    if (cache_.size() >= kCacheLimit) cache_.clear();
    found = cache_.emplace(c, std::move(form)).first;
  }
  out += found->second.bytes;
  return found->second.change;
}

}  // namespace viewer
