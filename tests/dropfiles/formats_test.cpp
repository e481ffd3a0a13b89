/*
 * Checks the table of drop file formats: the list shown to the user, the choice of a format by
 * file name, and the lines from which a format takes the names of the board and its sysop.
 * ChooseDropFile and FormatOfKind must lead to the same entry, since the format found decides how
 * the kept lines are read.
 */
#include "dropfiles/formats.h"

#include <gtest/gtest.h>

#include "dropfiles/board_names.h"

namespace dropfiles {
namespace {

TEST(Formats, TheRefusalListsEveryFormatFiveToALine) {
  EXPECT_EQ(ListedFormats(),
            "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,\r\n"
            "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS, TRIBBS.SYS or DOOR32.SYS");
}

TEST(Formats, TheNameChoosesTheFormatFirstMatchFirst) {
  struct {
    const char* path;
    DropFileKind kind;
  } cases[] = {
      {"C:\\PCB\\PCBOARD.SYS", DropFileKind::kPcboardSys},
      {"/BBS/USERS.SYS", DropFileKind::kUsersSys},
      {"DOOR.SYS", DropFileKind::kDoorSys},
      {"/NODE1/DOOR32.SYS", DropFileKind::kDoor32Sys},
      {"/X/DORINFO3.DEF", DropFileKind::kDorInfo},
      {"DORINFO", DropFileKind::kDorInfo},
      {"/BBS/USERINFO.DAT", DropFileKind::kUserInfo},
      {"GTUSER.BBS", DropFileKind::kGtUser},
  };
  for (const auto& c : cases) {
    const DropFileFormat* f = ChooseDropFile(c.path);
    ASSERT_NE(f, nullptr) << c.path;
    EXPECT_EQ(f->Kind, c.kind) << c.path;
    // Compares addresses, so both lookups must return the same table entry and not an equal copy.
    EXPECT_EQ(FormatOfKind(c.kind), f) << c.path;
  }
  // The last 12 characters are "NFO/DOOR.CFG", which cut the folder's DORINFO apart.
  EXPECT_EQ(ChooseDropFile("/DORINFO/DOOR.CFG"), nullptr);  // DORINFO only within the last 12
  EXPECT_EQ(ChooseDropFile("door.sys"), nullptr);           // the start-up upper-cases first
}

TEST(Formats, BoardNamesComeFromTheFormatsOwnLines) {
  // Any text format's kept lines: the format's board lines choose among them.
  DoorSysCarried kept;
  // The number in the text is the line number counted from 1, and the outer blanks must be gone
  // from the names.
  for (int i = 1; i <= 40; ++i) kept.File.Lines.push_back(" line" + std::to_string(i) + " ");
  Carried carried = kept;
  struct {
    DropFileKind kind;
    const char* bbs;
    const char* sysop;
  } cases[] = {
      {DropFileKind::kDorInfo, "line1", "line2 line3"},
      {DropFileKind::kDoorSys, "", "line35"},
      {DropFileKind::kTriBbs, "line17", "line18"},
      {DropFileKind::kDoor32Sys, "", ""},
  };
  for (const auto& c : cases) {
    BoardNames names = BoardNamesOf(*FormatOfKind(c.kind), carried);
    EXPECT_EQ(names.Bbs, c.bbs) << static_cast<int>(c.kind);
    EXPECT_EQ(names.Sysop, c.sysop) << static_cast<int>(c.kind);
  }
  // An empty Carried holds no lines, and the names are then empty without an error.
  BoardNames none = BoardNamesOf(*FormatOfKind(DropFileKind::kDorInfo), Carried{});  // no lines kept
  EXPECT_EQ(none.Bbs, "");
  EXPECT_EQ(none.Sysop, "");
}

}  // namespace
}  // namespace dropfiles
