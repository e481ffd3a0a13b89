#pragma once
// The one source of time and randomness: the real one for the programs, a
// pinned one for tests.
#include <cstdint>
#include <memory>
#include <string>

namespace dos {

struct LocalTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  double secondsSinceMidnight = 0;  // with fractions
};

// "HH:MM" of a time of day.
std::string HourMinute(const LocalTime& t);
// A number as at least two digits, as "%02d" prints it.
std::string TwoDigits(int n);

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Monotonic seconds, for waits.
  virtual double Monotonic() = 0;
  // Sleeps up to `seconds`; may return early when a signal arrived.
  virtual void Sleep(double seconds) = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(double seed) = 0;
  // Uniform in [0, 1).
  virtual double Uniform() = 0;
};

Clock& SystemClock();
std::unique_ptr<Random> MakeRandom();

}  // namespace dos
