/*
 * Reads CALLINFO.BBS samples into the caller's record and checks what the writer makes of that
 * record afterwards. Most tests change a line of the thirty-line sample, build a Read from it and
 * look at r.f.rec. The written lines need two sources, the record and the CallInfoCarried kept
 * from the read, because some lines are made anew and others go back as the host wrote them.
 */
#include "dropfiles/call_info.h"

#include <gtest/gtest.h>

#include "dos/run_error.h"
#include "dropfiles/line_files.h"
#include "dropfiles/line_samples.h"
#include "fakes/drop_fixture.h"

namespace dropfiles {
namespace {

using linefiles::FileLines;
using linefiles::SameLines;
using linesamples::CallInfo30;

// The read is over once the object is built, so a test can use r.f at once.
struct Read : fakes::DropRead {
  explicit Read(const std::vector<std::string>& lines)
      : DropRead("CALLINFO.BBS", vt::Joined(lines), ReadCallInfo) {}
};

TEST(CallInfo, ThirtyLinesAreReadAndWrittenBackAsThirtySix) {
  Read r(CallInfo30());
  const auto& rec = r.f.rec;
  EXPECT_EQ(rec.BaudRate, "9600");
  EXPECT_EQ(rec.ComPort, 2);
  EXPECT_EQ(rec.LocalMode, 0);
  EXPECT_EQ(rec.SecLevel, 50);
  EXPECT_EQ(rec.TimeLeft, 51);
  // Colour and display flags hold -1 for on, while LocalMode holds 1.
  EXPECT_EQ(rec.ColorMode, -1);
  EXPECT_EQ(rec.AnsiMode, 0);
  EXPECT_EQ(rec.LogonTime, "21:47");
  EXPECT_EQ(rec.LogonMinute, 21 * 60 + 47);
  EXPECT_EQ(rec.LastDate, "06-15-93");
  EXPECT_EQ(rec.TimesOn, 137);
  EXPECT_EQ(rec.NodeNum, 1);
  EXPECT_EQ(rec.LocalDisplay, -1);
  EXPECT_EQ(rec.DteRate, "");

  r.f.rec.TimeRemaining = 40;
  r.f.rec.TimeUsed = 27;
  WriteCallInfo(r.f.dc);
  auto expected = CallInfo30();
  expected[4] = "40";
  expected[8] = "27";
  expected[12] = "0";
  for (const char* l : {"", "", "", "", "1", ""}) expected.push_back(l);
  EXPECT_TRUE(SameLines(FileLines(r.f.openPath), expected));
}

TEST(CallInfo, RateCodesBothWays) {
  // Codes 0 to 5 stand for a rate or a local run, and other text passes through unchanged. A rate
  // spelled out as 2400 still goes back as code 0, so a rate need not return in the form it was
  // read.
  struct {
    const char* line2;
    const char* baudRate;
    const char* back;
  } cases[] = {{"0", "2400", "0"},          {"1", "300", "1"},     {"2", "1200", "2"}, {"3", "9600", "3"},
               {"4", "19200", "4"},         {"5", "LOCAL", "5"},   {"6", "6", "6"},    {"7", "7", "7"},
               {"38400", "38400", "38400"}, {"2400", "2400", "0"}, {"", "", ""}};
  for (const auto& c : cases) {
    auto l = CallInfo30();
    l[1] = c.line2;
    Read r(l);
    EXPECT_EQ(r.f.rec.BaudRate, c.baudRate) << c.line2;
    auto out = CallInfoLines(r.f.rec, r.f.Kept<CallInfoCarried>());
    ASSERT_EQ(out.size(), 36u);
    EXPECT_EQ(out[1], c.back) << c.line2;
    EXPECT_EQ(out[2], "Springfield, OR") << c.line2;  // the later lines keep their places
  }
}

TEST(CallInfo, LocalRunsAndTheirWriteBack) {
  struct {
    size_t line;
    const char* text;
  } cases[] = {{2, "5"}, {28, "LOCAL"}, {28, "Local"}, {29, "COM0"}, {29, "COM16"}};
  for (const auto& c : cases) {
    auto l = CallInfo30();
    l[c.line - 1] = c.text;
    Read r(l);
    EXPECT_EQ(r.f.rec.BaudRate, "LOCAL") << c.text;
    EXPECT_EQ(r.f.rec.LocalMode, 1) << c.text;
    auto out = CallInfoLines(r.f.rec, r.f.Kept<CallInfoCarried>());
    EXPECT_EQ(out[1], "5") << c.text;
    EXPECT_EQ(out[c.line - 1], c.line == 2 ? "5" : c.text);
  }
}

TEST(CallInfo, ColourOnlyForCapitalColor) {
  for (auto [text, color] : {std::pair{"COLOR", -1}, {"color", 0}, {"MONO", 0}}) {
    auto l = CallInfo30();
    l[5] = text;
    Read r(l);
    EXPECT_EQ(r.f.rec.ColorMode, color) << text;
    EXPECT_EQ(r.f.rec.AnsiMode, 0);
  }
}

TEST(CallInfo, LinesThirtyOneToThirtySix) {
  auto l = CallInfo30();
  for (const char* s : {"38400", "x", "V.42bis/MNP5", "y", "0", "z"}) l.push_back(s);
  {
    Read r(l);
    EXPECT_EQ(r.f.rec.DteRate, "38400");
    EXPECT_EQ(r.f.rec.ErrorCorrected, -1);
    EXPECT_EQ(r.f.rec.NodeNum, 1);  // node 0 is raised to 1
    EXPECT_EQ(CallInfoLines(r.f.rec, r.f.Kept<CallInfoCarried>())[34], "1");
  }
  l[34] = "4";
  l[32] = "Normal Connection";
  Read r(l);
  EXPECT_EQ(r.f.rec.NodeNum, 4);
  EXPECT_EQ(r.f.rec.ErrorCorrected, 0);
}

}  // namespace
}  // namespace dropfiles
