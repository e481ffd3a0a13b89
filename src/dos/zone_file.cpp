/*
 * Reads a compiled time zone from memory and answers its offset from UTC at a given moment. Parse
 * checks the block's size against the length, then fills tables of change times, offset indexes
 * and offsets, and ParseTail turns the closing text into a rule for times past the table. OffsetAt
 * searches the table or, past its last change, has ChangeAt work out that year's two switches. The
 * text helpers take what they read off the front of the caller's view, so their calls must follow
 * the order of the text.
 */
#include "dos/zone_file.h"

#include <algorithm>
#include <cstring>

namespace dos {
namespace {

constexpr int64_t kDay = 86400;

uint32_t Be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// The halves are joined unsigned and cast last, so a moment before 1970 comes out negative.
int64_t Be64(const unsigned char* p) {
  return static_cast<int64_t>(uint64_t{Be32(p)} << 32 | uint64_t{Be32(p + 4)});
}

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days before each month, and the year's length at index 12.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A zone's name: three letters or more, or anything of letters, digits and
// signs between angle brackets.
bool SkipName(std::string_view& text) {
  size_t n = 0;
  while (n < text.size() && IsAlpha(text[n])) ++n;
  if (n >= 3) {
    text.remove_prefix(n);
    return true;
  }
  if (text.empty() || text[0] != '<') return false;
  n = 1;
  while (n < text.size() && (IsAlpha(text[n]) || IsDigit(text[n]) || text[n] == '+' || text[n] == '-')) ++n;
  // At least three characters must stand between the brackets, as in "<+03>"; n still counts the
  // opening one.
  if (n >= text.size() || text[n] != '>' || n - 1 < 3) return false;
  text.remove_prefix(n + 1);
  return true;
}

// Up to four digits; false when there is none.
bool TakeNumber(std::string_view& text, int64_t& value) {
  size_t n = 0;
  value = 0;
  while (n < text.size() && n < 4 && IsDigit(text[n])) value = value * 10 + (text[n++] - '0');
  // A fifth digit is refused rather than left for the next step, and a refusal leaves text where
  // it was.
  if (n == 0 || (n < text.size() && IsDigit(text[n]))) return false;
  text.remove_prefix(n);
  return true;
}

// hh[:mm[:ss]] as seconds, each part clamped the way the C library clamps a
// zone's offset when `clampHours`.
bool TakeClock(std::string_view& text, int64_t& seconds, bool clampHours) {
  int64_t hh = 0, mm = 0, ss = 0;
  if (!TakeNumber(text, hh)) return false;
  if (!text.empty() && text[0] == ':') {
    text.remove_prefix(1);
    if (!TakeNumber(text, mm)) return false;
    if (!text.empty() && text[0] == ':') {
      text.remove_prefix(1);
      if (!TakeNumber(text, ss)) return false;
    }
  }
  // A rule's time of change comes here unclamped, so 25:00 stays 90000 seconds; as an offset it
  // becomes 24:00.
  if (clampHours) {
    hh = std::min<int64_t>(hh, 24);
    mm = std::min<int64_t>(mm, 59);
    ss = std::min<int64_t>(ss, 59);
  }
  seconds = hh * 3600 + mm * 60 + ss;
  return true;
}

// An offset as the rule writes it (west of UTC positive) turned east.
bool TakeOffset(std::string_view& text, int64_t& east) {
  // With no sign the offset counts as west: "5" gives -18000, while "-5:30" gives 19800.
  int64_t sign = -1;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    sign = text[0] == '-' ? 1 : -1;
    text.remove_prefix(1);
  }
  int64_t seconds;
  if (!TakeClock(text, seconds, true)) return false;
  east = sign * seconds;
  return true;
}

}  // namespace

CivilTime CivilFromSeconds(int64_t seconds) {
  int64_t days = seconds / kDay, rest = seconds % kDay;
  // Division rounds toward zero, so a negative remainder borrows a day: -1 becomes day -1 at
  // 86399, which is 1969-12-31 23:59:59.
  if (rest < 0) {
    rest += kDay;
    --days;
  }
  // Days to the civil date, counted in 400-year eras from 0000-03-01.
  days += 719468;
  // Years here begin in March, which puts the leap day last. Day 0 becomes 719468: era 4, day
  // 135080 of it, year 369, day 306. Then shifted is 10, so the month is January and the year goes
  // up by one, to 1970.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t shifted = (5 * dayOfYear + 2) / 153;
  const int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year),        static_cast<int>(month),          static_cast<int>(day),
          static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

std::optional<ZoneFile> ZoneFile::Parse(std::string_view bytes) {
  constexpr size_t kHeader = 44;
  auto data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < kHeader || bytes.substr(0, 4) != "TZif") return std::nullopt;
  const bool wide = bytes[4] >= '2';
  auto counts = [&](size_t at, uint32_t(&c)[6]) {
    for (int i = 0; i < 6; ++i) c[i] = Be32(data + at + 20 + 4 * i);
  };
  // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
  uint32_t c[6];
  counts(0, c);
  auto blockSize = [&](size_t timeBytes) {
    return uint64_t{c[3]} * (timeBytes + 1) + uint64_t{c[4]} * 6 + c[5] + uint64_t{c[2]} * (timeBytes + 4) +
           c[1] + c[0];
  };
  size_t at = kHeader;
  size_t timeBytes = 4;
  if (wide) {
    // From version 2 on, the 4-byte block is stepped over for the 8-byte one behind it. blockSize
    // sees c by reference, so it must run here before counts overwrites c with the second header's
    // numbers.
    uint64_t second = kHeader + blockSize(4);
    if (second + kHeader > bytes.size() || bytes.substr(second, 4) != "TZif") return std::nullopt;
    counts(second, c);
    at = second + kHeader;
    timeBytes = 8;
  }
  const uint64_t size = blockSize(timeBytes);
  // Checked before the tables are sized, so a huge count can't ask for memory the file's length
  // does not bear out. A kind is one byte, hence at most 256 offsets.
  if (c[2] != 0 || c[4] == 0 || c[4] > 256 || at + size > bytes.size()) return std::nullopt;

  ZoneFile zone;
  zone.changes_.resize(c[3]);
  zone.kinds_.resize(c[3]);
  const unsigned char* p = data + at;
  for (auto& change : zone.changes_) {
    change = timeBytes == 8 ? Be64(p) : static_cast<int32_t>(Be32(p));
    p += timeBytes;
  }
  for (auto& kind : zone.kinds_) {
    kind = *p++;
    // With this held, OffsetAt can index offsets_ by a stored kind without a check.
    if (kind >= c[4]) return std::nullopt;
  }
  for (uint32_t i = 0; i < c[4]; ++i, p += 6) {
    zone.offsets_.push_back(static_cast<int32_t>(Be32(p)));
    zone.daylight_.push_back(p[4] != 0);
  }
  // The closing rule sits between two newlines after the data.
  const size_t end = at + size;
  if (wide && end < bytes.size() && bytes[end] == '\n') {
    // If the first newline ends the file, the length wraps round, substr cuts it to nothing and no
    // tail is kept.
    std::string_view text = bytes.substr(end + 1, bytes.size() - end - 2);
    if (!text.empty()) {
      zone.tail_ = ParseTail(text);
      if (!zone.tail_) return std::nullopt;
    }
  }
  return zone;
}

std::optional<ZoneFile::Tail> ZoneFile::ParseTail(std::string_view text) {
  Tail tail;
  // "EST5EDT,M3.2.0,M11.1.0" gives standard -18000, daylight -14400 and two M rules at the default
  // 7200 seconds.
  if (!SkipName(text) || !TakeOffset(text, tail.standard)) return std::nullopt;
  if (text.empty()) {
    tail.daylight = tail.standard;
    return tail;
  }
  if (!SkipName(text)) return std::nullopt;
  tail.hasDaylight = true;
  tail.daylight = tail.standard + 3600;
  if (!text.empty() && text[0] != ',' && !TakeOffset(text, tail.daylight)) return std::nullopt;
  // Without rules the C library reads a file of default rules instead.
  if (text.size() < 2 || text[0] != ',') return std::nullopt;
  for (Rule* rule : {&tail.start, &tail.end}) {
    if (text.empty() || text[0] != ',') return std::nullopt;
    text.remove_prefix(1);
    int64_t a = 0, b = 0, d = 0;
    if (!text.empty() && text[0] == 'M') {
      text.remove_prefix(1);
      rule->kind = 'M';
      if (!TakeNumber(text, a) || text.empty() || text[0] != '.') return std::nullopt;
      text.remove_prefix(1);
      if (!TakeNumber(text, b) || text.empty() || text[0] != '.') return std::nullopt;
      text.remove_prefix(1);
      if (!TakeNumber(text, d) || a < 1 || a > 12 || b < 1 || b > 5 || d > 6) return std::nullopt;
      rule->month = static_cast<int>(a);
      rule->week = static_cast<int>(b);
      rule->day = static_cast<int>(d);
    } else {
      rule->kind = !text.empty() && text[0] == 'J' ? 'J' : 'D';
      if (rule->kind == 'J') text.remove_prefix(1);
      if (!TakeNumber(text, d) || d > 365 || (rule->kind == 'J' && d == 0)) return std::nullopt;
      rule->day = static_cast<int>(d);
    }
    if (!text.empty() && text[0] == '/') {
      text.remove_prefix(1);
      bool negative = !text.empty() && text[0] == '-';
      if (negative) text.remove_prefix(1);
      int64_t seconds;
      if (!TakeClock(text, seconds, false)) return std::nullopt;
      rule->seconds = negative ? -seconds : seconds;
    }
  }
  if (!text.empty()) return std::nullopt;
  return tail;
}

// The moment (UTC) a rule changes the clock in `year`, from the offset in
// force before it; years before 1971 count from 1970's start, as the C
// library counts them.
int64_t ZoneFile::ChangeAt(const Rule& rule, int year, int64_t offset) {
  int64_t t = 0;
  if (year > 1970) {
    const int64_t y = year;
    // Adds the leap days of the finished years: 2024 gives 54 * 365 + 13 - 1 + 1 = 19723 days.
    t = ((y - 1970) * 365 + ((y - 1) / 4 - 1970 / 4) - ((y - 1) / 100 - 1970 / 100) +
         ((y - 1) / 400 - 1970 / 400)) *
        kDay;
  }
  const int leap = IsLeap(year) ? 1 : 0;
  if (rule.kind == 'J') {
    t += (rule.day - 1) * kDay;
    // J does not count February 29, so from day 60, March 1, a leap year needs one day more.
    if (rule.day >= 60 && leap) t += kDay;
  } else if (rule.kind == 'D') {
    t += rule.day * kDay;
  } else {
    const int before = kDaysBefore[leap][rule.month - 1];
    const int length = kDaysBefore[leap][rule.month] - before;
    t += before * kDay;
    // The weekday of the month's first day (Zeller's congruence).
    const int m1 = (rule.month + 9) % 12 + 1;
    const int yy0 = rule.month <= 2 ? year - 1 : year;
    const int yy1 = yy0 / 100, yy2 = yy0 % 100;
    int dow = ((26 * m1 - 2) / 10 + 1 + yy2 + yy2 / 4 + yy1 / 4 - 2 * yy1) % 7;
    if (dow < 0) dow += 7;
    // d is the day of the month counted from 0. March 2024 opens on a Friday (dow 5), so M3.2.0
    // gives -5, then 2, then 9 for week 2: March 10. The length check makes week 5 the last such
    // weekday even in a month that has four.
    int d = rule.day - dow;
    if (d < 0) d += 7;
    for (int i = 1; i < rule.week && d + 7 < length; ++i) d += 7;
    t += d * kDay;
  }
  // The rule names local time, so the offset is taken away: 02:00 at -18000 is 07:00 UTC.
  return t - offset + rule.seconds;
}

std::optional<int64_t> ZoneFile::OffsetAt(int64_t utc) const {
  const size_t n = changes_.size();
  if (n == 0 || utc < changes_[0]) {
    // A file of no changes but a rule with daylight time: left to the C
    // library, whose versions differ on it.
    if (n == 0 && tail_ && tail_->hasDaylight) return std::nullopt;
    // Before the first change: the first standard time, else the first.
    size_t i = 0;
    while (i < offsets_.size() && daylight_[i]) ++i;
    // Where every offset is daylight time, the first one serves.
    if (i == offsets_.size()) i = 0;
    return offsets_[i];
  }
  if (utc >= changes_[n - 1]) {
    if (!tail_) return offsets_[kinds_[n - 1]];
    const Tail& z = *tail_;
    if (!z.hasDaylight) return z.standard;
    const int year = CivilFromSeconds(utc).year;
    const int64_t start = ChangeAt(z.start, year, z.standard), end = ChangeAt(z.end, year, z.daylight);
    // South of the equator daylight time runs over New Year: start then comes after end, and the
    // two outer parts of the year count as daylight.
    const bool daylight = start > end ? (utc < end || utc >= start) : (utc >= start && utc < end);
    return daylight ? z.daylight : z.standard;
  }
  // Finds the first change later than utc; the one before it is in force, from its own second on.
  // Times before changes_[0] have returned above, so after is at least 1.
  const size_t after =
      static_cast<size_t>(std::upper_bound(changes_.begin(), changes_.end(), utc) - changes_.begin());
  return offsets_[kinds_[after - 1]];
}

}  // namespace dos
