// One caller's visit for each drop-file format that is a few lines of text:
// the caller is served, and the file goes back with its line ends and every
// line as read but those the format changes.
#include <ctime>
#include <functional>
#include <ostream>

#include "e2e/drop_visit.h"

namespace {

using Lines = std::vector<std::string>;

struct VisitCase {
  const char* name;
  const char* drop;  // the drop file's name in the node folder
  std::function<std::string()> bytes;
  Lines moreConfig;
  size_t lines;  // written back; 0: the file is left byte for byte
  // Checks the lines the format changes in `back` and takes them into `expected`.
  std::function<void(const Lines& back, Lines& expected)> changes;
  const char* beside = nullptr;  // a file read beside it and left alone
  const char* besideSample = nullptr;
  // Named alone on the command line: the board the farewell names then;
  // nullptr when the format needs its configuration.
  const char* alone = "the BBS";
};

void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }

std::function<void(const Lines&, Lines&)> MinutesLeftAt(size_t index, int given) {
  return [=](const Lines& back, Lines& expected) {
    EXPECT_TRUE(visit::MinutesLeft(back[index], given)) << back[index];
    expected[index] = back[index];
  };
}

std::function<std::string()> SampleOf(const char* rel) {
  return [=] { return visit::Sample(rel); };
}

// clang-format off
const Lines kUserInfo = {"Dana Whitfield", "38400", "Springfield, OR", "HUNTER2", "N",
                         "21:47 11/05/24", "x", "45", "NOVICE", "7", "42", "All", "24", "GR",
                         "NightOwl", "Z", "10240", "88", "last"};
// clang-format on

// Logged on now, so the minutes left are those of the record.
std::string GtUserRecord() {
  std::time_t t = std::time(nullptr);
  char now[8];
  std::strftime(now, sizeof now, "%H:%M", std::localtime(&t));
  return std::string("A Dana Whitfield 7 38400 ANSI 11/05/24 60 45 ") + now + "\r\n";
}

// clang-format off
const VisitCase kCases[] = {
    // The file a Linux host writes for a native door, LF-only; 36 lines back
    // for 36, the minutes left and used changed.
    {"CallInfo", "CALLINFO.BBS", SampleOf("CALLINFO.BBS/synchronet-remote-telnet-node3-native.CALLINFO.BBS"), {},
     36,
     [](const Lines& back, Lines& expected) {
       MinutesLeftAt(4, 51)(back, expected);
       expected[8] = back[8];
     }},
    // The rate from its rate line; the level and the time left go back with
    // their leading blank.
    {"DorInfo", "DORINFO3.DEF", SampleOf("DORINFO.DEF/synchronet-remote-telnet-node3/DORINFO3.DEF"), {}, 12,
     [](const Lines& back, Lines& expected) {
       EXPECT_TRUE(back[11] == " 51" || back[11] == " 50") << back[11];
       expected[10] = " 50";
       expected[11] = back[11];
     },
     nullptr, nullptr, "VORTEX LANTERN"},
    // An ANSI caller; every line but the time left as read.
    {"SfDoors", "SFDOORS.DAT", SampleOf("SFDOORS.DAT/synchronet-remote-telnet-node3.SFDOORS.DAT"), {}, 32,
     MinutesLeftAt(6, 51)},
    // The 19-line file a Linux host writes.
    {"TriBbs", "TRIBBS.SYS", SampleOf("TRIBBS.SYS/synchronet-remote-telnet-node3.TRIBBS.SYS"), {}, 19,
     MinutesLeftAt(6, 51), nullptr, nullptr, "Vortex Lantern"},
    // Port and node from the configuration; nothing is written back.
    {"GtUser", "GTUSER.BBS", GtUserRecord, {"1", "3"}, 0, nullptr, nullptr, nullptr, nullptr},
    // The DOOR.SYS beside it is read first and left alone.
    {"UserInfo", "userinfo.dat", [] { return visit::Joined(kUserInfo); }, {}, 19, MinutesLeftAt(7, 45),
     "door.sys", "DOOR.SYS/synchronet-remote-telnet-node3-52line.DOOR.SYS"},
};
// clang-format on

class LineFormatVisit : public testing::TestWithParam<VisitCase> {};

void VisitAndWriteBack(const VisitCase& c, bool alone) {
  std::string original = c.bytes();
  visit::DropVisit v(c.drop, original, c.moreConfig);
  std::string beside, besidePath;
  if (c.beside) {
    beside = visit::Sample(c.besideSample);
    besidePath = v.Put(c.beside, beside);
  }
  if (alone) {
    v.Run({v.dropPath}, c.alone);
  } else {
    v.Run();
  }
  std::string back = vt::ReadFile(v.dropPath);
  if (c.beside) {
    EXPECT_EQ(vt::ReadFile(besidePath), beside);
  }
  if (c.lines == 0) {
    EXPECT_EQ(back, original);
    return;
  }
  EXPECT_EQ(back.find('\r') == std::string::npos, original.find('\r') == std::string::npos);
  Lines lines = v.DropLines();
  ASSERT_EQ(lines.size(), c.lines);
  Lines expected = linefiles::LinesOf(original);
  expected.resize(c.lines);
  c.changes(lines, expected);
  EXPECT_TRUE(linefiles::SameLines(lines, expected));
}

TEST_P(LineFormatVisit, CallerIsServedAndTheFileGoesBackAsTheFormatSays) {
  VisitAndWriteBack(GetParam(), false);
}

// The drop file named on the command line in place of a configuration: the
// board's name from the file where it has one.
class AloneVisit : public testing::TestWithParam<VisitCase> {};

TEST_P(AloneVisit, TheSameVisitWithoutAConfiguration) { VisitAndWriteBack(GetParam(), true); }

std::vector<VisitCase> AloneCases() {
  std::vector<VisitCase> out;
  for (const auto& c : kCases) {
    if (c.alone) out.push_back(c);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Formats, LineFormatVisit, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });
INSTANTIATE_TEST_SUITE_P(NamedAlone, AloneVisit, testing::ValuesIn(AloneCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
