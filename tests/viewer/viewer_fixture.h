#pragma once
// A viewer on a fake console, with its quote files in a fresh directory.
#include <gtest/gtest.h>

#include <string>

#include "dos/fake_clock.h"
#include "fakes/cell_console.h"
#include "support/temp_dir.h"
#include "viewer/viewer_state.h"

namespace viewer_test {

struct ViewerFixture : testing::Test {
  ViewerFixture() {
    v.state.DataPath = dir.File("QUOTE.DAT");
    v.state.PointerPath = dir.File("QUOTE.PTR");
    v.state.DelaySecs = 0;
    // Every poll of a wait moves the calendar on by a second.
    clock.onSleep = [this] { ++clock.now.second; };
  }

  std::string Pointer() const { return vt::ReadFile(v.state.PointerPath); }

  vt::TempDir dir;
  fakes::CellConsole con;
  dos::FakeClock clock;
  dos::FakeRandom random;
  viewer::Viewer v{con, clock, random};
};

// Runs `f`, which must end the viewer; the exit code, or -1 when it returned.
template <class F>
int ExitCodeOf(F f) {
  try {
    f();
  } catch (const viewer::ViewerExit& exit) {
    return exit.code;
  }
  return -1;
}

}  // namespace viewer_test
