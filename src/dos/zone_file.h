#pragma once
// The local time zone read from its compiled file by hand, as the C library
// reads it: its own reader opens the file through buffered streams, stats it
// twice, reads it twice and parses the closing rule with its formatted scan,
// which is most of a door's first look at the clock. Where the file holds
// anything this reader does not take (leap seconds, a rule it does not know),
// it says so and the C library decides.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class ZoneFile {
 public:
  // The zone in `bytes` (a compiled zone file); nullopt where it is not one
  // this reader takes whole.
  static std::optional<ZoneFile> Parse(std::string_view bytes);
  // Seconds east of UTC at `utc` (seconds since 1970), as the C library's
  // local time has it; nullopt where the closing rule is one it would read
  // from elsewhere.
  std::optional<int64_t> OffsetAt(int64_t utc) const;

 private:
  struct Rule {
    char kind = 'M';  // 'J': day 1-365 without the leap day; 'D': day 0-365; 'M': month.week.day
    int day = 0, week = 0, month = 0;
    int64_t seconds = 2 * 3600;  // the local time of day of the change
  };
  struct Tail {                          // the rule after the last change in the table
    int64_t standard = 0, daylight = 0;  // seconds east of UTC
    bool hasDaylight = false;
    Rule start, end;
  };
  static std::optional<Tail> ParseTail(std::string_view text);
  static int64_t ChangeAt(const Rule& rule, int year, int64_t offset);

  std::vector<int64_t> changes_;
  std::vector<uint8_t> kinds_;    // the offset index after each change
  std::vector<int64_t> offsets_;  // per index, seconds east of UTC
  std::vector<bool> daylight_;
  std::optional<Tail> tail_;
};

// Broken-down civil time of `seconds` since 1970 (no zone applied).
struct CivilTime {
  int year, month, day, hour, minute, second;
};
CivilTime CivilFromSeconds(int64_t seconds);

}  // namespace dos
