#include "dos/clock.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

#include "dos/fd.h"
#include "dos/zone_file.h"

namespace dos {

// By hand: the formatted print's machinery is a large piece of code for a
// start to bring in only for this.
std::string TwoDigits(int n) {
  if (n < 0 || n > 99) return std::to_string(n);
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

std::string HourMinute(const LocalTime& t) {
  return TwoDigits(t.hour % 100) + ":" + TwoDigits(t.minute % 100);
}
namespace {

// The system's zone as the C library would read it when TZ is unset; none
// where TZ is set or the file is not one ZoneFile takes.
const std::optional<ZoneFile>& SystemZone() {
  static const std::optional<ZoneFile> zone = []() -> std::optional<ZoneFile> {
    if (std::getenv("TZ") != nullptr) return std::nullopt;
    // Zone files are a few kilobytes; one larger than this is left alone.
    std::optional<std::string> bytes = ReadSmallFile("/etc/localtime", 1 << 16);
    if (!bytes || bytes->empty()) return std::nullopt;
    return ZoneFile::Parse(*bytes);
  }();
  return zone;
}

class PosixClock : public Clock {
 public:
  LocalTime Now() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    LocalTime t;
    std::optional<int64_t> offset;
    if (const auto& zone = SystemZone()) offset = zone->OffsetAt(ts.tv_sec);
    if (offset) {
      CivilTime c = CivilFromSeconds(static_cast<int64_t>(ts.tv_sec) + *offset);
      t.year = c.year;
      t.month = c.month;
      t.day = c.day;
      t.hour = c.hour;
      t.minute = c.minute;
      t.second = c.second;
    } else {
      tm local{};
      localtime_r(&ts.tv_sec, &local);
      t.year = local.tm_year + 1900;
      t.month = local.tm_mon + 1;
      t.day = local.tm_mday;
      t.hour = local.tm_hour;
      t.minute = local.tm_min;
      t.second = local.tm_sec;
    }
    t.secondsSinceMidnight =
        t.hour * 3600.0 + t.minute * 60.0 + t.second + static_cast<double>(ts.tv_nsec) / 1e9;
    return t;
  }

  double Monotonic() override {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
  }

  // One nanosleep, not resumed after EINTR: a signal is meant to cut the
  // wait short.
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(seconds);
    ts.tv_nsec = static_cast<long>((seconds - double(ts.tv_sec)) * 1e9);
    nanosleep(&ts, nullptr);
  }
};

class MersenneRandom : public Random {
 public:
  // Every bit of the seed counts, so nearby seeds give unrelated sequences.
  void Seed(double seed) override {
    std::uint64_t bits;
    std::memcpy(&bits, &seed, sizeof bits);
    engine_.seed(bits);
  }

  // 53 random bits: never 1.0, unlike some generate_canonical.
  double Uniform() override { return double(engine_() >> 11) * 0x1.0p-53; }

 private:
  std::mt19937_64 engine_;
};

}  // namespace

Clock& SystemClock() {
  static PosixClock clock;
  return clock;
}

std::unique_ptr<Random> MakeRandom() { return std::make_unique<MersenneRandom>(); }

}  // namespace dos
