#include "viewer/plain_line.h"

namespace viewer {
namespace {

// The UTF-8 sequence at `p` (not ASCII) as a code point, or 0 when it is no
// character the fast way takes.
size_t Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  unsigned char lead = p[0];
  if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
    cp = (char32_t{lead} & 0x1F) << 6 | (p[1] & 0x3F);
    return cp >= 0xA0 ? 2 : 0;  // C1 control codes are dropped: the full way
  }
  if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
      (p[2] & 0xC0) == 0x80) {
    cp = (char32_t{lead} & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F);
    bool odd = cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF;
    bool dash = cp == 0x2014 || cp == 0x2015;  // may mark an attribution
    return odd || dash ? 0 : 3;
  }
  return 0;
}

// Nothing in the line that the fast way would take otherwise than BuildQuote.
bool Plain(const unsigned char* p, const unsigned char* end) {
  while (p < end) {
    unsigned char c = *p;
    if (c >= 0x20 && c < 0x7F) {
      if (c == '-' && p + 1 < end && (p[1] == '-' || p[1] == ' ')) return false;
      ++p;
      continue;
    }
    char32_t cp = 0;
    size_t length = c >= 0x80 ? Sequence(p, end, cp) : 0;
    if (length == 0) return false;
    p += length;
  }
  return true;
}

}  // namespace

bool ConvertPlainLine(std::string_view line, long number, Cp437Encoder& encoder,
                      const ChangeReport& report, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = p + line.size();
  if (!Plain(p, end)) return false;
  size_t start = out.size();
  bool blank = false;  // a blank is owed before the next character
  while (p < end) {
    unsigned char c = *p;
    if (c == ' ') {
      blank = out.size() > start;
      ++p;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    if (IsPlainAscii(c)) {
      const auto* run = p + 1;
      while (run < end && IsPlainAscii(*run)) ++run;
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
      p = run;
      continue;
    }
    char32_t cp = c;
    size_t length = c < 0x80 ? 1 : Sequence(p, end, cp);
    size_t at = out.size();
    Cp437Encoder::Change change = encoder.Append(cp, out);
    if (change != Cp437Encoder::Change::kNone && report)
      report(number, cp, std::string_view(out).substr(at), change);
    p += length;
  }
  return true;
}

}  // namespace viewer
