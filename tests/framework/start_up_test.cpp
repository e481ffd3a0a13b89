/*
 * Checks what a run with the word LOCAL puts in the session record and how DoorStart and OpenLine
 * end their visits, all on a fake rig and clock.
 */
#include "framework/start_up.h"

#include <gtest/gtest.h>

#include "dropfiles/formats.h"
#include "fakes/door_rig.h"

namespace framework {
namespace {

using Remote = fakes::RemoteRig;

TEST(LocalSetup, FillsTheSysopRecord) {
  Remote r({"LOCAL"});
  r.clock.now = {2026, 3, 7, 9, 5, 0, 0};
  LocalSetup(r.session, r.clock);
  const auto& rec = r.session.Record;
  EXPECT_EQ(rec.UserName, "SysOp");
  EXPECT_EQ(rec.TimeLeft, 999);
  EXPECT_EQ(r.session.BbsName, "Local");
  EXPECT_EQ(rec.LogonTime, "09:05");
  // 9 * 60 + 5, minutes since midnight.
  EXPECT_EQ(rec.LogonMinute, 545);
  // Month, day and two-digit year, with no separators.
  EXPECT_EQ(rec.LastDate, "030726");
  EXPECT_EQ(rec.BaudRate, "LOCAL");
  EXPECT_EQ(rec.AnsiMode, -1);
}

// The word LOCAL is the sysop at the console, whatever line word stands
// beside it: nothing is opened.
TEST(DoorStart, LocalStaysLocalBesideALineWord) {
  // /TCP:0 is a malformed line word and /STDIO a valid one; neither changes the local result.
  for (const char* word : {"/STDIO", "/TCP:0"}) {
    Remote r({"LOCAL", word});
    EXPECT_EQ(r.Visit([&] { DoorStart(r.door); }), -1) << word;
    EXPECT_EQ(r.session.Record.LocalMode, 1) << word;
  }
}

TEST(OpenLine, FossilWithoutAPortIsNotInitialised) {
  fakes::DoorRig<> r({"door.cfg", "/FD"});
  r.session.Record.ComPort = 0;
  r.session.Record.LocalDisplay = -1;
  r.session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kGtUser);
  // Visit gives 0 for a run that OpenLine ends, against -1 for the local DoorStart above.
  EXPECT_EQ(r.Visit([&] { OpenLine(r.door); }), 0);
  EXPECT_NE(r.con.written.find("Fossil driver not initialized!"), std::string::npos);
  EXPECT_GE(r.clock.totalSlept, 4.5);
}

}  // namespace
}  // namespace framework
