#include "door/closing_pause.h"

#include <gtest/gtest.h>

#include "dos/delay.h"
#include "fakes/door_rig.h"

namespace {

// The pause's length is what a caller waits at the end: pinned on the fake
// clock, so a pause one second longer or shorter fails. A second is 18 timer
// ticks, the first of them the tick already running.
struct PauseCase {
  const char* name;
  int pauseCount;
  double keyAfter;  // seconds into the pause a key arrives; < 0: none
  int seconds;      // of 18 ticks each
};

class ClosingPauseLength : public testing::TestWithParam<PauseCase> {};

TEST_P(ClosingPauseLength, WaitsWholeSecondsUntilAKeyOrTheCount) {
  const PauseCase& c = GetParam();
  fakes::DoorRig<> rig;
  fakes::FakeLine* line = rig.UseLine();
  double start = rig.clock.monotonic;
  bool sent = false;
  rig.clock.onSleep = [&] {
    if (c.keyAfter >= 0 && !sent && rig.clock.monotonic - start >= c.keyAfter) {
      line->incoming.push_back('x');
      sent = true;
    }
  };
  door::ClosingPause(rig.door, c.pauseCount);
  EXPECT_NEAR(rig.clock.monotonic - start, c.seconds * 18 * dos::kTickSeconds, dos::kTickSeconds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingPauseLength,
                         testing::Values(PauseCase{"TenCountsElevenSeconds", 10, -1, 11},
                                         PauseCase{"ZeroCountsOneSecond", 0, -1, 1},
                                         PauseCase{"AKeyEndsItAtTheEndOfItsSecond", 10, 2.5, 3}),
                         [](const testing::TestParamInfo<PauseCase>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
