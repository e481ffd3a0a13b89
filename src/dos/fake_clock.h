#pragma once
// Pinned time and randomness for tests: nothing here waits or reads the
// system clock.
#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "dos/clock.h"

namespace dos {

// Now() answers `now` as set; Monotonic() moves only by Sleep(), which
// returns at once and keeps count of what was asked.
class FakeClock : public Clock {
 public:
  LocalTime now;
  double monotonic = 1000.0;
  double totalSlept = 0;
  double longestSleep = 0;
  int sleepCalls = 0;
  // Runs after each Sleep, e.g. to deliver a key or a signal mid-wait.
  std::function<void()> onSleep;

  LocalTime Now() override { return now; }
  double Monotonic() override { return monotonic; }
  void Sleep(double seconds) override {
    if (seconds > 0) {
      monotonic += seconds;
      totalSlept += seconds;
      longestSleep = std::max(longestSleep, seconds);
    }
    ++sleepCalls;
    if (onSleep) onSleep();
  }
};

// Uniform() hands out the queued values in order, then `fallback`.
class FakeRandom : public Random {
 public:
  FakeRandom() = default;
  FakeRandom(std::initializer_list<double> queued) : values(queued) {}

  std::deque<double> values;
  double fallback = 0.0;
  std::vector<double> seeds;

  void Seed(double seed) override { seeds.push_back(seed); }
  double Uniform() override {
    if (values.empty()) return fallback;
    double v = values.front();
    values.pop_front();
    return v;
  }
};

}  // namespace dos
