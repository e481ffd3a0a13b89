#include "viewer/plain_line.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

enum Kind : unsigned char { kOwn, kBlank, kHyphen, kDelimiter, kHigh, kOther };

constexpr std::array<Kind, 256> MakeKinds() {
  std::array<Kind, 256> kinds{};
  for (int c = 0; c < 256; ++c) {
    kinds[c] = c >= 0x80 ? kHigh : c < 0x20 || c == 0x7F ? kOther : kOwn;
    if (c < 0x80 && c > 0x20 && c < 0x7F && !IsPlainAscii(static_cast<char32_t>(c))) kinds[c] = kDelimiter;
  }
  kinds[' '] = kBlank;
  kinds['-'] = kHyphen;
  return kinds;
}
constexpr std::array<Kind, 256> kKinds = MakeKinds();

#if defined(__SSE2__)
// Sixteen bytes the run takes as they are, looked at in one go: characters
// that are their own byte (no hyphen, no delimiter), single blanks, and no
// blank last (the byte after it is not looked at).
bool CleanChunk(const unsigned char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i blank = _mm_cmpeq_epi8(v, _mm_set1_epi8(' '));
  // Signed: bytes past 0x7F are below 0x21 too.
  __m128i bad = _mm_andnot_si128(blank, _mm_cmplt_epi8(v, _mm_set1_epi8(0x21)));
  auto is = [&v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(is('\x7F'), is('-')), _mm_or_si128(is('@'), is('^'))));
  bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(is('|'), is('{')), _mm_or_si128(is('}'), is('~'))));
  bad = _mm_or_si128(bad, is('`'));
  if (_mm_movemask_epi8(bad) != 0) return false;
  auto blanks = static_cast<unsigned>(_mm_movemask_epi8(blank));
  return (blanks & (blanks >> 1)) == 0 && (blanks & 0x8000) == 0;
}
#endif

struct Change {
  char32_t from;
  size_t at, size;
  Cp437Encoder::Change change;
};

}  // namespace

bool ConvertPlainLine(std::string_view line, long number, Cp437Encoder& encoder,
                      const ChangeReport& report, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.data());
  const auto* end = p + line.size();
  size_t start = out.size();
  bool blank = false;  // a blank is owed before the next character
  // Reported once the whole line is known to go this way.
  Change changes[16];
  size_t changed = 0;
  auto fail = [&] {
    out.resize(start);
    return false;
  };
  auto append = [&](char32_t c) {
    size_t at = out.size();
    Cp437Encoder::Change change = encoder.Append(c, out);
    if (change == Cp437Encoder::Change::kNone) return true;
    if (changed == std::size(changes)) return false;
    changes[changed++] = {c, at, out.size() - at, change};
    return true;
  };
  while (p < end) {
    Kind kind = kKinds[*p];
    if (kind == kBlank) {
      blank = out.size() > start;
      ++p;
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    if (kind == kOwn || kind == kHyphen) {
      const auto* run = p;
      const auto* tryChunk = p;  // after a chunk that was not clean, bytes for a while
      for (; run < end; ++run) {
#if defined(__SSE2__)
        if (run >= tryChunk) {
          while (end - run >= 16 && CleanChunk(run)) run += 16;
          tryChunk = run + 16;
          if (run == end) break;
        }
#endif
        Kind next = kKinds[*run];
        // "--" and "- " may begin an attribution: BuildQuote's to judge.
        if (next == kHyphen && run + 1 < end && (run[1] == '-' || run[1] == ' ')) return fail();
        // A single blank between two characters stays as it is.
        if (next == kBlank && (run + 1 == end || run[1] == ' ')) break;
        if (next != kOwn && next != kHyphen && next != kBlank) break;
      }
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
      p = run;
      continue;
    }
    char32_t cp = *p;
    size_t length = kind == kHigh ? Sequence(p, end, cp) : kind == kDelimiter ? 1 : 0;
    if (length == 0 || !append(cp)) return fail();
    p += length;
  }
  if (report) {
    for (size_t i = 0; i < changed; ++i)
      report(number, changes[i].from, std::string_view(out).substr(changes[i].at, changes[i].size),
             changes[i].change);
  }
  return true;
}

}  // namespace viewer
