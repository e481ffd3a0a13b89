/*
 * Checks the two fatal screens that end a visit with exit code 0: starting without a configuration
 * file, and failing to write the system file on exit. Each test runs the call through the rig,
 * then reads the rendered cells, the bell count and the seconds slept on the fake clock.
 */
#include "framework/banner_screen.h"

#include <gtest/gtest.h>

#include "dos/fake_clock.h"
#include "error_banner_check.h"
#include "fakes/door_rig.h"
#include "fakes/rendered_console.h"
#include "framework/door_exit.h"
#include "framework/start_up.h"

namespace framework {
namespace {

struct Rig : fakes::DoorRig<fakes::RenderedConsole> {
  using DoorRig::DoorRig;
  // Visit gives -1 when f comes back instead of ending the program, which these screens must not
  // do.
  int Ends(void (*f)(Door&)) {
    int code = Visit([&] { f(door); });
    if (code == -1) ADD_FAILURE() << "returned";
    return code;
  }
};

TEST(BannerScreens, NoConfigurationFile) {
  Rig s(std::vector<std::string>{});
  s.con.Write("earlier text");
  EXPECT_EQ(s.Ends([](Door& door) { DoorStart(door); }), 0);
  fakes::ExpectErrorBanner(s.con.screen);
  EXPECT_EQ(s.con.screen.Bells(), 1);
  // Reading from column 1 also proves that the 19 cells before the message are blank.
  EXPECT_EQ(s.con.Text(20, 1, 60), std::string(19, ' ') + "No Configuration file has been specified!");
  EXPECT_NEAR(s.clock.totalSlept, 3.0, 0.1);
}

TEST(BannerScreens, ErrorWritingSystemFile) {
  Rig s({"door.cfg"});
  fakes::FakeLine* sent = s.UseLine();
  EXPECT_EQ(s.Ends([](Door& door) { DoorExit(door, "N"); }), 0);
  fakes::ExpectErrorBanner(s.con.screen);
  EXPECT_EQ(s.con.Text(20, 20, 27), "Error writing System File!!");
  EXPECT_EQ(s.con.screen.Bells(), 1);
  EXPECT_EQ(sent->sent, "");  // the local screen only
  EXPECT_TRUE(sent->closed);
  EXPECT_NEAR(s.clock.totalSlept, 4.0, 0.1);
}

}  // namespace
}  // namespace framework
