/*
 * Checks that OpenLine, asked for a fossil driver while the port is 0, prints its message, pauses
 * and ends the visit.
 */
#include "framework/line_open.h"

#include <gtest/gtest.h>

#include "fakes/door_rig.h"
#include "dropfiles/formats.h"

namespace framework {
namespace {

TEST(OpenLine, FossilWithoutAPortIsNotInitialised) {
  fakes::DoorRig<> r({"door.cfg", "/FD"});
  r.session.Record.ComPort = 0;
  r.session.Record.LocalDisplay = -1;
  r.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kGtUser);
  EXPECT_EQ(r.Visit([&] { OpenLine(r.door); }), 0);
  EXPECT_NE(r.con.written.find("Fossil driver not initialized!"), std::string::npos);
  // Counts time slept on the rig's clock.
  EXPECT_GE(r.clock.totalSlept, 4.5);
}

}  // namespace
}  // namespace framework
