/*
 * Tests the tick-based Delay on a fake clock, so no real time passes. The clock records the
 * number, sum and longest of the sleeps, and its onSleep hook lets a test raise a signal in the
 * middle of a wait.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>

#include "dos/delay.h"
#include "dos/fake_clock.h"
#include "dos/signals.h"

namespace {

using dos::kTickSeconds;

TEST(Delay, ZeroReturnsAtOnce) {
  dos::FakeClock clock;
  dos::Delay(clock, 0);
  EXPECT_EQ(clock.sleepCalls, 0);
  EXPECT_EQ(clock.monotonic, 1000.0);
}

TEST(Delay, EndsOnATickBoundaryAfterEighteenTicksASecond) {
  // Start on a boundary, mid-tick and just before a boundary.
  const double phases[] = {0.0, 0.5, 0.999};
  for (unsigned seconds : {1u, 2u}) {
    for (double phase : phases) {
      dos::FakeClock clock;
      // The wait covers 18 ticks a second less the part of the current tick already gone. Started
      // at phase 0.5, one second must sleep 17.5 ticks, the one length between 17 and 18 that ends
      // on a boundary.
      clock.monotonic = (100000.0 + phase) * kTickSeconds;
      dos::Delay(clock, seconds);
      double ticks = clock.totalSlept / kTickSeconds;
      SCOPED_TRACE(testing::Message() << seconds << " s, phase " << phase);
      EXPECT_GE(ticks, 18.0 * seconds - 1 - 1e-6);
      EXPECT_LE(ticks, 18.0 * seconds + 1e-6);
      double end = clock.monotonic / kTickSeconds;
      EXPECT_NEAR(end, std::round(end), 1e-6);
      EXPECT_LE(clock.longestSleep, 0.05 + 1e-9) << "sleeps in short slices";
    }
  }
}

TEST(Delay, TwoSecondsLastBetween35And36TickPeriods) {
  dos::FakeClock clock;
  clock.monotonic = 12345.678;
  dos::Delay(clock, 2);
  EXPECT_GE(clock.totalSlept, 35 * kTickSeconds);
  EXPECT_LE(clock.totalSlept, 36 * kTickSeconds);
}

// The pending signal outlasts a single test, so it is cleared before and after. The handlers must
// be in place before a test calls raise(), or the default action would end the test program.
class DelaySignal : public testing::Test {
 protected:
  void SetUp() override {
    dos::InstallTerminationHandlers();
    dos::ClearPendingSignal();
  }
  void TearDown() override { dos::ClearPendingSignal(); }
};

TEST_F(DelaySignal, PendingSignalEndsTheWait) {
  dos::FakeClock clock;
  clock.onSleep = [&] {
    if (clock.sleepCalls == 3) raise(SIGINT);
  };
  dos::Delay(clock, 10);
  EXPECT_EQ(dos::PendingSignal(), SIGINT);
  // Still three: the wait must notice the signal before it starts another sleep.
  EXPECT_EQ(clock.sleepCalls, 3);
}

TEST_F(DelaySignal, SignalAlreadyPendingMeansNoWait) {
  raise(SIGTERM);
  dos::FakeClock clock;
  dos::Delay(clock, 1);
  EXPECT_EQ(clock.sleepCalls, 0);
}

}  // namespace
