#include "console/key_decoder.h"

#include <array>

#include "console/cp437.h"

namespace console {

namespace {

// A sequence that runs on longer than this is noise; it is dropped.
constexpr std::size_t kMaxKeySequence = 32;

struct LetterKey {
  char final;
  int scan;
};

// CSI and SS3 sequences ending in a letter; modifiers are not told apart.
// clang-format off
constexpr std::array<LetterKey, 11> kLetterKeys = {{
    {'A', 72}, {'B', 80}, {'C', 77}, {'D', 75}, {'H', 71}, {'F', 79},
    {'P', 59}, {'Q', 60}, {'R', 61}, {'S', 62}, {'Z', 15},  // Z: shift-Tab
}};
// clang-format on

struct NumberKey {
  int number;
  int scan;
};

// CSI number ~ (rxvt: ^ and $ with modifiers).
// clang-format off
constexpr std::array<NumberKey, 20> kNumberKeys = {{
    {1, 71},  {2, 82},  {3, 83},  {4, 79},  {5, 73},  {6, 81},  {7, 71},
    {8, 79},  {11, 59}, {12, 60}, {13, 61}, {14, 62}, {15, 63}, {17, 64},
    {18, 65}, {19, 66}, {20, 67}, {21, 68}, {23, 133}, {24, 134},
}};
// clang-format on

// SS3 keys of the keypad in application mode that are characters.
constexpr std::string_view kKeypadFinals = "Mjklmnopqrstuvwxy";
constexpr std::string_view kKeypadChars = "\r*+,-./0123456789";

std::string Scan(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

KeyParse Partial() { return {KeyMatch::kPartial, 0, {}}; }

KeyParse Complete(std::size_t used, std::string key = {}) {
  return {KeyMatch::kComplete, used, std::move(key)};
}

std::string LetterKeyText(char final) {
  for (const auto& k : kLetterKeys) {
    if (k.final == final) return Scan(k.scan);
  }
  return {};
}

std::string NumberKeyText(std::string_view params) {
  int number = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    if (number > 1000) return {};
  }
  for (const auto& k : kNumberKeys) {
    if (k.number == number) return Scan(k.scan);
  }
  return {};
}

// ESC [ ... : parameters, intermediates, one final byte.
KeyParse MatchCsi(std::string_view in) {
  std::size_t i = 2;
  if (in.size() > 2 && in[2] == '[') {  // Linux console F1..F5: ESC [ [ A..E
    if (in.size() == 3) return Partial();
    const char c = in[3];
    if (c < 0x20 || c > 0x7E) return Complete(3);
    return Complete(4, c >= 'A' && c <= 'E' ? Scan(59 + (c - 'A')) : "");
  }
  while (i < in.size() && in[i] >= 0x30 && in[i] <= 0x3F) ++i;
  const std::size_t paramEnd = i;
  while (i < in.size() && in[i] >= 0x20 && in[i] <= 0x2F) ++i;
  if (i == in.size()) {
    return i >= kMaxKeySequence ? Complete(i) : Partial();
  }
  const char final = in[i];
  if (final < 0x40 || final > 0x7E) return Complete(i);  // broken off
  // Dropped whole, as it is when its bytes come in pieces (KeyDecoder).
  if (i >= kMaxKeySequence) return Complete(i + 1);
  const std::string_view params = in.substr(2, paramEnd - 2);
  const bool plain = paramEnd == i && (params.empty() || params[0] <= '9' || params[0] == ';');
  if (!plain) return Complete(i + 1);
  if (final == '~' || final == '^' || final == '$') return Complete(i + 1, NumberKeyText(params));
  return Complete(i + 1, LetterKeyText(final));
}

// ESC O final, with modifier digits in some old terminals.
KeyParse MatchSs3(std::string_view in) {
  std::size_t i = 2;
  while (i < in.size() && in[i] >= '0' && in[i] <= '9' && i < kMaxKeySequence) ++i;
  if (i == in.size()) return Partial();
  const char final = in[i];
  if (final < 0x40 || final > 0x7E) return Complete(i);
  const std::size_t pad = kKeypadFinals.find(final);
  if (pad != std::string_view::npos) return Complete(i + 1, std::string(1, kKeypadChars[pad]));
  return Complete(i + 1, LetterKeyText(final));
}

KeyParse MatchUtf8(std::string_view in) {
  const auto lead = static_cast<unsigned char>(in[0]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return Complete(1);  // not a lead byte
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == in.size()) return Partial();
    const auto b = static_cast<unsigned char>(in[i]);
    if ((b & 0xC0) != 0x80) return Complete(i);
    cp = (cp << 6) | (b & 0x3F);
  }
  const int byte = Cp437FromCodePoint(cp);
  return Complete(length, std::string(1, byte < 0 ? '?' : static_cast<char>(byte)));
}

// The scan codes of Alt with a letter or digit, 0 for any other byte.
int AltScanCode(char c) {
  static constexpr std::string_view kLetterRows =
      "qwertyuiop"
      "asdfghjkl"
      "zxcvbnm";
  static constexpr int kLetterCodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                         33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
  const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (const std::size_t at = kLetterRows.find(lower); at != std::string_view::npos && lower != '\0') {
    return kLetterCodes[at];
  }
  if (c >= '1' && c <= '9') return 120 + (c - '1');
  if (c == '0') return 129;
  return 0;
}

}  // namespace

KeyParse MatchKey(std::string_view input, Encoding encoding) {
  if (input.empty()) return {};
  const auto b = static_cast<unsigned char>(input[0]);
  if (b == 0x1B) {
    if (input.size() == 1) return Partial();
    if (input[1] == '[') return MatchCsi(input);
    if (input[1] == 'O') return MatchSs3(input);
    // Terminals send Alt with a letter or digit as ESC and the key: on a PC
    // keyboard that is an extended key of its own, not Esc.
    if (const int alt = AltScanCode(input[1]); alt != 0) return Complete(2, Scan(alt));
    return Complete(1, "\x1b");  // Esc, then the next byte on its own
  }
  if (b == 0x7F) return Complete(1, "\b");  // PC keyboards send BS
  if (b == '\n') return Complete(1, "\r");
  if (b == 0) return Complete(1, Scan(3));  // Ctrl-@ is an extended key
  if (b < 0x80 || encoding == Encoding::kCp437) return Complete(1, std::string(1, input[0]));
  return MatchUtf8(input);
}

bool KeyDecoder::DropRunOn() {
  const auto c = static_cast<unsigned char>(buffer_[0]);
  if (runOn_ == RunOn::kParameters && c >= 0x30 && c <= 0x3F) {
  } else if (c >= 0x20 && c <= 0x2F) {
    runOn_ = RunOn::kIntermediates;
  } else {
    runOn_ = RunOn::kNone;
    if (c < 0x40 || c > 0x7E) return false;  // broken off: the byte is input of its own
  }
  buffer_.erase(0, 1);
  return true;
}

std::string KeyDecoder::Next(bool waitOver) {
  while (!buffer_.empty()) {
    if (runOn_ != RunOn::kNone && DropRunOn()) continue;
    KeyParse parse = MatchKey(buffer_, encoding_);
    if (parse.match == KeyMatch::kPartial) {
      if (!waitOver) return {};
      const bool loneEsc = buffer_ == "\x1b";
      buffer_.clear();
      return loneEsc ? "\x1b" : "";
    }
    // A CSI sequence cut at its limit with the held bytes: what follows of it
    // is dropped as it comes, so that no piece of it is ever taken for keys.
    if (parse.used == buffer_.size() && parse.used >= kMaxKeySequence && buffer_[1] == '[') {
      const auto last = static_cast<unsigned char>(buffer_.back());
      if (last >= 0x20 && last <= 0x3F) runOn_ = last <= 0x2F ? RunOn::kIntermediates : RunOn::kParameters;
    }
    buffer_.erase(0, parse.used);
    if (!parse.key.empty()) return parse.key;
  }
  if (waitOver) runOn_ = RunOn::kNone;
  return {};
}

bool KeyDecoder::Partial() const { return MatchKey(buffer_, encoding_).match == KeyMatch::kPartial; }

}  // namespace console
