#include "framework/banner_screen.h"

#include <gtest/gtest.h>

#include "dos/fake_clock.h"
#include "error_banner_check.h"
#include "fakes/fake_console.h"
#include "framework/door_exit.h"
#include "framework/door_start.h"
#include "rendered_console.h"

namespace framework {
namespace {

struct Screen {
  fakes::RenderedConsole con;
  dos::FakeClock clock;
  dos::FakeRandom random;
  DoorContext ctx;
  explicit Screen(std::vector<std::string> args) : ctx(con, clock, random, std::move(args)) {}

  int Ends(void (*f)(DoorContext&)) {
    try {
      f(ctx);
    } catch (const ProgramEnd& end) {
      return end.ExitCode;
    }
    ADD_FAILURE() << "returned";
    return -1;
  }
};

TEST(BannerScreens, NoConfigurationFile) {
  Screen s({});
  s.con.Write("earlier text");
  EXPECT_EQ(s.Ends([](DoorContext& ctx) { DoorStart(ctx); }), 0);
  fakes::ExpectErrorBanner(s.con.screen);
  EXPECT_EQ(s.con.screen.Bells(), 1);
  EXPECT_EQ(s.con.Text(20, 1, 60), std::string(19, ' ') + "No Configuration file has been specified!");
  EXPECT_NEAR(s.clock.totalSlept, 3.0, 0.1);
}

TEST(BannerScreens, ErrorWritingSystemFile) {
  Screen s({"door.cfg"});
  auto line = std::make_unique<fakes::FakeLine>();
  fakes::FakeLine* sent = line.get();
  s.ctx.Line = std::move(line);
  s.ctx.LineOpen = true;
  s.ctx.CallerRecord.DropFileType = dropfiles::kNoDropFile;
  EXPECT_EQ(s.Ends([](DoorContext& ctx) { DoorExit(ctx, "N"); }), 0);
  fakes::ExpectErrorBanner(s.con.screen);
  EXPECT_EQ(s.con.Text(20, 20, 27), "Error writing System File!!");
  EXPECT_EQ(s.con.screen.Bells(), 1);
  EXPECT_EQ(sent->sent, "");  // the local screen only
  EXPECT_TRUE(sent->closed);
  EXPECT_NEAR(s.clock.totalSlept, 4.0, 0.1);
}

}  // namespace
}  // namespace framework
