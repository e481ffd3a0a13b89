/*
 * Runs the index rebuild on real files with a fake console and clock, and compares the bytes
 * written with what quotedb builds from the same data. A rebuild scans the lines of QUOTE.DAT,
 * looks for a key every ten lines, shows a running counter, stores the index and then holds a
 * closing pause. Runs that end the program are caught by ExitCodeOf: 0 for a key in the pause, 1
 * for a termination request or a file that cannot be opened.
 */
#include "viewer/rebuild.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "dos/signals.h"
#include "quote_dir.h"
#include "quotedb/quote_index.h"
#include "viewer/quote_window.h"
#include "viewer_fixture.h"

namespace viewer {
namespace {

using viewer_test::ExitCodeOf;
using Rebuild = viewer_test::ViewerFixture;

// With each line ended by CR LF, the index gets count + 1 entries: one for each line start and one
// for the end of the data.
std::string Lines(int count) {
  std::string data;
  for (int i = 1; i <= count; ++i) data += "Quote number " + std::to_string(i) + "\r\n";
  return data;
}

std::string Index(const std::string& data) { return quotedb::EncodeIndex(quotedb::BuildIndex(data)); }

TEST_F(Rebuild, TwentyFiveLinesGiveTwentySixEntries) {
  std::string data = Lines(25);
  dir.Write("QUOTE.DAT", data);
  dir.Write("QUOTE.PTR", "stale");
  v.state.BackColor = 3;
  RebuildPointerFile(v);
  EXPECT_EQ(Pointer(), Index(data));
  EXPECT_EQ(Pointer().size(), 26u * 4);
  // The counter shows entries, not quotes, hence 26 for 25 lines.
  EXPECT_EQ(con.Text(5, 34, 13), "  Quote #26  ");
  EXPECT_EQ(con.At(5, 40).fore, 11);
  EXPECT_EQ(con.At(5, 40).back, 3);
  EXPECT_EQ(con.Row(), 10);
  EXPECT_FALSE(con.cursorVisible);
  // Nothing but the two quote files is left behind.
  EXPECT_EQ(viewer_test::FilesBesideTheLock(dir.path()), 2u);
}

TEST_F(Rebuild, DrawsTheProgressWindow) {
  dir.Write("QUOTE.DAT", "");
  RebuildPointerFile(v);
  std::string title = ProgressTitleRow();
  // The row function leaves the version out, and the drawn window has it from position 72, which
  // is column 73.
  title.replace(72, 4, "1.9 ");
  EXPECT_EQ(con.Text(2, 1, 80), title);
  EXPECT_EQ(con.Text(3, 1, 80), EmptyBoxRow());
  EXPECT_EQ(con.Text(4, 1, 80), ProgressNoticeRow());
  EXPECT_EQ(con.Text(4, 20, 41), "Pointer file ERROR \xC4 Rebuilding QUOTE.PTR");
  EXPECT_EQ(con.Text(6, 1, 80), EmptyBoxRow());
  EXPECT_EQ(con.Text(7, 29, 23), "(Press <Esc> to abort.)");
  EXPECT_EQ(con.Text(8, 1, 80), BottomRow());
  EXPECT_EQ(ProgressAbortRow().size(), 80u);
  EXPECT_EQ(ProgressTitleRow().substr(64, 7), "Version");
  // An empty database: the single entry 0, and the counter shows 1.
  EXPECT_EQ(Pointer(), std::string(4, '\0'));
  EXPECT_EQ(con.Text(5, 34, 12), "  Quote #1  ");
}

TEST_F(Rebuild, EscWaitingAtTheThirtiethScanStopsThere) {
  std::string data = Lines(100);
  dir.Write("QUOTE.DAT", data);
  // The second key is a two-byte one and is taken as a single key. Its length is given because a
  // plain literal would end at the leading NUL.
  con.keys = {"a", std::string("\0\x48", 2), "\x1b"};  // swallowed at scans 10 and 20, Esc at 30
  RebuildPointerFile(v);
  std::vector<int32_t> all = quotedb::BuildIndex(data);
  EXPECT_EQ(Pointer(), quotedb::EncodeIndex({all.begin(), all.begin() + 30}));
  EXPECT_EQ(con.Text(5, 34, 13), "  Quote #30  ");
  EXPECT_TRUE(con.keys.empty());
}

TEST_F(Rebuild, IndexMatchesTheFormatForAnyLines) {
  std::string longLines;
  // Lengths grow from 5000 to 6443, so the line ends keep shifting against any fixed read size.
  for (int i = 0; i < 40; ++i) longLines += std::string(static_cast<size_t>(5000 + i * 37), 'x') + "\r\n";
  // clang-format off
  const std::pair<const char*, std::string> cases[] = {
      {"LfOnly", "one\ntwo\nthree\n"},
      {"NoLastLf", "one\r\ntwo"},
      {"ByteFfAndNul", std::string("a\xFF\xFF b\0c\r\n\xFF\r\n", 11)},
      {"LinesAcrossBuffers", longLines},
  };
  // clang-format on
  for (const auto& [name, data] : cases) {
    dir.Write("QUOTE.DAT", data);
    RebuildPointerFile(v);
    EXPECT_EQ(Pointer(), Index(data)) << name;
  }
}

TEST_F(Rebuild, KeyInTheClosingPauseEndsWithZeroAndLeavesNothing) {
  dir.Write("QUOTE.DAT", Lines(3));
  v.state.DelaySecs = 5;
  // The hook moves the clock on, since the fake sleep passes no time here by itself, and puts two
  // keys in the queue during the pause. Both must be gone afterwards, so that none is left for
  // whatever reads the keyboard next.
  clock.onSleep = [this] {
    ++clock.now.second;
    if (clock.sleepCalls == 2) con.keys = {std::string("\0\x3b", 2), "x"};
  };
  EXPECT_EQ(ExitCodeOf([&] { RebuildPointerFile(v); }), 0);
  EXPECT_TRUE(con.keys.empty());
  // The index is complete although the pause was cut short: it is stored before the pause begins.
  EXPECT_EQ(Pointer(), Index(Lines(3)));
}

TEST_F(Rebuild, PauseLastsDelaySecs) {
  dir.Write("QUOTE.DAT", Lines(3));
  v.state.DelaySecs = 3;
  RebuildPointerFile(v);
  EXPECT_EQ(clock.sleepCalls, 3);
}

// Esc keeps what was scanned; a termination request keeps the old index.
TEST_F(Rebuild, TerminationKeepsTheOldIndex) {
  // Without the handlers, raise would end the test process itself. The request is already pending
  // when the rebuild starts, and it is cleared afterwards so that later tests do not meet it.
  dos::InstallTerminationHandlers();
  dir.Write("QUOTE.DAT", Lines(100));
  dir.Write("QUOTE.PTR", "keep");
  raise(SIGTERM);
  EXPECT_EQ(ExitCodeOf([&] { RebuildPointerFile(v); }), 1);
  dos::ClearPendingSignal();
  EXPECT_EQ(Pointer(), "keep");
}

TEST_F(Rebuild, MissingDataEndsWithOneAndKeepsTheOldIndex) {
  dir.Write("QUOTE.PTR", "keep");
  EXPECT_EQ(ExitCodeOf([&] { RebuildPointerFile(v); }), 1);
  EXPECT_EQ(con.RowText(2), "Error opening file " + v.state.DataPath);
  EXPECT_EQ(con.RowText(4), " - Exiting program");
  EXPECT_EQ(con.At(2, 1).fore, 15);
  EXPECT_EQ(con.At(2, 1).back, 4);
  EXPECT_EQ(Pointer(), "keep");
}

TEST_F(Rebuild, UnwritableIndexEndsWithOneAndNamesQuotePtr) {
  dir.Write("QUOTE.DAT", Lines(3));
  // The directory does not exist, so the index cannot be created there; the data file is present,
  // and the message must name the index instead.
  v.state.PointerPath = dir.File("no-such-dir/QUOTE.PTR");
  EXPECT_EQ(ExitCodeOf([&] { RebuildPointerFile(v); }), 1);
  EXPECT_EQ(con.RowText(2), "Error opening file " + v.state.PointerPath);
}

// The counter of a large rebuild: redrawn no sooner than kCounterRedrawSeconds
// after the last time, whatever the number of lines; the final count always.
TEST(RebuildCounter, RedrawnAtMostEveryFiftyMillisecondsThenTheFinalCount) {
  // A console that makes time pass as the rebuild works: each key check moves the monotonic clock
  // by step, and each write of the counter notes the time it was made.
  struct TimedConsole : fakes::CellConsole {
    dos::FakeClock clock;
    double step = 0;  // the time a key check (ten lines) takes
    std::vector<double> drawnAt;
    void PutText(int row, int col, std::string_view text) override {
      if (text.find("Quote #") != std::string_view::npos) drawnAt.push_back(clock.monotonic);
      CellConsole::PutText(row, col, text);
    }
    bool KeyWaiting() override {
      clock.monotonic += step;
      return CellConsole::KeyWaiting();
    }
  };
  vt::TempDir dir;
  std::string data = Lines(20000);
  dir.Write("QUOTE.DAT", data);
  // With step 0 no time passes, so at most the first and the final count are drawn. With 0.001 the
  // 20000 lines bring 2000 checks, or 2 seconds, and at 0.05 seconds a redraw that allows 2 / 0.05
  // + 1 = 41 draws.
  for (double step : {0.0, 0.001}) {
    TimedConsole con;
    con.step = step;
    con.clock.onSleep = [&con] { ++con.clock.now.second; };
    dos::FakeRandom random;
    Viewer v{con, con.clock, random};
    v.state.DataPath = dir.File("QUOTE.DAT");
    v.state.PointerPath = dir.File("QUOTE.PTR");
    v.state.DelaySecs = 0;
    RebuildPointerFile(v);
    EXPECT_EQ(vt::ReadFile(v.state.PointerPath), Index(data));
    // The text is centred, so a longer number starts further left: 16 characters begin at 40 - 8 =
    // 32, where the 13 of "#26" begin at 34.
    EXPECT_EQ(con.Text(5, 32, 16), "  Quote #20001  ");
    // 2000 key checks: two seconds with the moving clock.
    ASSERT_GE(con.drawnAt.size(), step == 0 ? 2u : 20u) << step;
    EXPECT_LE(con.drawnAt.size(), step == 0 ? 2u : 2 / kCounterRedrawSeconds + 1) << step;
    // The last gap is left out, because the final count is drawn however little time has passed.
    for (size_t i = 1; i + 1 < con.drawnAt.size(); ++i)
      EXPECT_GE(con.drawnAt[i] - con.drawnAt[i - 1], kCounterRedrawSeconds) << step;
  }
}

}  // namespace
}  // namespace viewer
