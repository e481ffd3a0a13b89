#include "viewer/plain_line.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace viewer {
namespace {

constexpr char32_t kEmDash = 0x2014;
constexpr char32_t kBar = 0x2015;

// The UTF-8 sequence at `p` (not ASCII) as a code point, or 0 when it is no
// character the fast way takes.
size_t Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  unsigned char lead = p[0];
  if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
    cp = (char32_t{lead} & 0x1F) << 6 | (p[1] & 0x3F);
    return cp >= 0xA0 ? 2 : 0;  // C1 control codes are dropped: the full way
  }
  if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
    cp = (char32_t{lead} & 0x0F) << 12 | char32_t{p[1] & 0x3Fu} << 6 | (p[2] & 0x3F);
    bool odd = cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF;
    return odd ? 0 : 3;
  }
  return 0;
}

enum Kind : unsigned char { kOwn, kBlank, kHyphen, kDelimiter, kHigh, kOther };

constexpr std::array<Kind, 256> MakeKinds() {
  std::array<Kind, 256> kinds{};
  for (size_t c = 0; c < 256; ++c) {
    kinds[c] = c >= 0x80 ? kHigh : c < 0x20 || c == 0x7F ? kOther : kOwn;
    if (c < 0x80 && c > 0x20 && c < 0x7F && !IsPlainAscii(static_cast<char32_t>(c))) kinds[c] = kDelimiter;
  }
  kinds[' '] = kBlank;
  kinds['-'] = kHyphen;
  return kinds;
}
constexpr std::array<Kind, 256> kKinds = MakeKinds();

#if defined(__SSE2__)
// Of the sixteen bytes at `p`, those a plain run cannot copy as they are:
// bytes that are not their own CP437 byte, a blank before anything but such
// a byte (a blank before a marker is no part of the text), and a hyphen
// before a hyphen or a blank. The byte after each is read from `p + 1`. A
// bit a byte.
[[gnu::always_inline]] inline unsigned NotPlain(const unsigned char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  auto is = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
  // Signed: bytes past 0x7F are below 0x21 too.
  auto low = [](__m128i x) { return _mm_cmplt_epi8(x, _mm_set1_epi8(0x21)); };
  __m128i blank = is(v, ' '), hyphen = is(v, '-');
  __m128i odd = _mm_or_si128(_mm_andnot_si128(blank, low(v)), _mm_or_si128(is(v, '\x7F'), is(v, '`')));
  odd = _mm_or_si128(
      odd, _mm_or_si128(_mm_or_si128(is(v, '@'), is(v, '^')), _mm_or_si128(is(v, '|'), is(v, '{'))));
  odd = _mm_or_si128(odd, _mm_or_si128(is(v, '}'), is(v, '~')));
  __m128i nextHyphen = is(next, '-');
  odd = _mm_or_si128(odd, _mm_and_si128(blank, _mm_or_si128(low(next), nextHyphen)));
  odd = _mm_or_si128(odd, _mm_and_si128(hyphen, _mm_or_si128(is(next, ' '), nextHyphen)));
  return static_cast<unsigned>(_mm_movemask_epi8(odd));
}
#endif

struct Change {
  char32_t from;
  size_t at, size;
  Cp437Encoder::Change change;
};

// One line, left to right: the body, and when a marker ends it, the
// author's name after the marker, each with its blanks collapsed.
class PlainConverter {
 public:
  PlainConverter(std::string_view line, Cp437Encoder& encoder, std::string& out)
      : begin_(reinterpret_cast<const unsigned char*>(line.data())),
        p_(begin_),
        end_(begin_ + line.size()),
        encoder_(encoder),
        out_(out),
        start_(out.size()) {}

  bool Run() {
    Stop stop = Part(false);
    return stop == Stop::kEnd || (stop == Stop::kMarker && Tail());
  }

  void Report(long number, const ChangeReport& report) const {
    for (size_t i = 0; i < changed_; ++i)
      report(number, changes_[i].from, std::string_view(out_).substr(changes_[i].at, changes_[i].size),
             changes_[i].change);
  }

 private:
  enum class Stop { kEnd, kMarker, kFail };

  // Converts from p_ on; at a marker that may begin an author's name, p_
  // is left on it. A name (`name`) takes no further marker.
  Stop Part(bool name) {
    size_t partStart = out_.size();
    bool blank = false;  // a blank is owed before the next character
    while (p_ < end_) {
      unsigned char c = *p_;
      Kind kind = kKinds[c];
      if (kind == kBlank) {
        while (p_ < end_ && *p_ == ' ') ++p_;
        blank = out_.size() > partStart;
        continue;
      }
      if (kind == kHyphen && p_ + 1 < end_ && (p_[1] == '-' || p_[1] == ' ')) {
        // "--" and "- " after a blank may begin an author's name.
        return !name && p_ > begin_ && p_[-1] == ' ' ? Stop::kMarker : Stop::kFail;
      }
      char32_t cp = c;
      size_t length = 1;
      if (kind == kHigh) {
        length = Sequence(p_, end_, cp);
        if (length == 0) return Stop::kFail;
        if (cp == kEmDash || cp == kBar) {
          if (name) return Stop::kFail;
          // After a blank or a sentence's end it is a marker; first on the
          // line it is only a dash.
          bool first = out_.size() == start_ && AllBlank(begin_, p_);
          if (!first && (p_[-1] == ' ' || EndsSentence(Before(p_)))) return Stop::kMarker;
        }
      } else if (kind == kOther) {
        return Stop::kFail;
      }
      if (blank) out_ += ' ';
      blank = false;
      if (kind == kOwn || kind == kHyphen) {
        CopyRun();
        continue;
      }
      if (!Append(cp)) return Stop::kFail;
      if (kind == kHigh) {
        lastHigh_ = cp;
        lastHighEnd_ = p_ + length;
      }
      p_ += length;
    }
    return Stop::kEnd;
  }

  // At a marker: "|  - " and the name, when the marker begins one as
  // FindTail judges it; false leaves the line to the full way.
  bool Tail() {
    const unsigned char* marker = p_;
    bool hyphen = marker[0] == '-' && marker[1] == ' ';
    if (out_.size() == start_) return false;  // nothing shown before it
    const unsigned char* last = marker;
    while (last > begin_ && last[-1] == ' ') --last;
    char32_t before = Before(last);
    if (before == 0) return false;
    p_ = marker + (marker[0] == '-' ? 2 : 3);
    while (p_ < end_ && *p_ == ' ') ++p_;
    if (p_ == end_ || *p_ == '-' || (*p_ >= 'a' && *p_ <= 'z')) return false;
    char32_t first;
    if (*p_ >= 0x80 && Sequence(p_, end_, first) == 3 && (first == kEmDash || first == kBar)) return false;
    if (!EndsSentence(before) && (hyphen || Words(p_, end_) > 6)) return false;
    out_ += "|  - ";
    return Part(true) == Stop::kEnd;
  }

  // Plain bytes from p_ on, copied at once.
  void CopyRun() {
    const unsigned char* run = p_;
#if defined(__SSE2__)
    while (end_ - run > 16) {
      unsigned stop = NotPlain(run);
      if (stop != 0) return Copy(run + __builtin_ctz(stop));
      run += 16;
    }
    // The last sixteen bytes or fewer, padded with NULs: a control code,
    // which ends any run.
    unsigned char last[32] = {};
    std::memcpy(last, run, static_cast<size_t>(end_ - run));
    unsigned stop = NotPlain(last);
    return Copy(stop != 0 ? run + __builtin_ctz(stop) : end_);
#else
    for (; run < end_; ++run) {
      Kind next = kKinds[*run];
      if (next == kHyphen && run + 1 < end_ && (run[1] == '-' || run[1] == ' ')) break;
      // A single blank between two plain characters stays as it is.
      if (next == kBlank && (run + 1 == end_ || kKinds[run[1]] != kOwn)) break;
      if (next != kOwn && next != kHyphen && next != kBlank) break;
    }
    Copy(run);
#endif
  }

  void Copy(const unsigned char* to) {
    out_.append(reinterpret_cast<const char*>(p_), static_cast<size_t>(to - p_));
    p_ = to;
  }

  bool Append(char32_t c) {
    size_t at = out_.size();
    Cp437Encoder::Change change = encoder_.Append(c, out_);
    if (change == Cp437Encoder::Change::kNone) return true;
    if (changed_ == std::size(changes_)) return false;
    changes_[changed_++] = {c, at, out_.size() - at, change};
    return true;
  }

  // The character that ends just before `at`; 0 when there is none.
  char32_t Before(const unsigned char* at) const {
    if (at == begin_) return 0;
    if (at[-1] < 0x80) return at[-1];
    return at == lastHighEnd_ ? lastHigh_ : 0;
  }

  static bool AllBlank(const unsigned char* from, const unsigned char* to) {
    for (; from < to; ++from)
      if (*from != ' ') return false;
    return true;
  }

  static int Words(const unsigned char* from, const unsigned char* to) {
    int words = 0;
    for (const unsigned char* p = from; p < to; ++p)
      if (*p != ' ' && (p == from || p[-1] == ' ')) ++words;
    return words;
  }

  const unsigned char* begin_;
  const unsigned char* p_;
  const unsigned char* end_;
  Cp437Encoder& encoder_;
  std::string& out_;
  size_t start_;
  char32_t lastHigh_ = 0;
  const unsigned char* lastHighEnd_ = nullptr;
  // Reported once the whole line is known to go this way.
  Change changes_[16];
  size_t changed_ = 0;
};

}  // namespace

bool ConvertPlainLine(std::string_view line, long number, Cp437Encoder& encoder, const ChangeReport& report,
                      std::string& out) {
  size_t start = out.size();
  PlainConverter converter(line, encoder, out);
  if (!converter.Run()) {
    out.resize(start);
    return false;
  }
  if (report) converter.Report(number, report);
  return true;
}

}  // namespace viewer
