// quoteview itself in an 80x25 pseudo-terminal, read back through libvterm.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "console/cp437.h"
#include "quote_dir.h"
#include "quotedb/quote_index.h"
#include "support/captured_run.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"
#include "viewer/quote_window.h"
#include "viewer/rebuild.h"

namespace viewer {
namespace {

std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) console::AppendGlyphUtf8(static_cast<unsigned char>(c), out);
  return out;
}

// "word001 word002 ...": every word 7 letters, so 9 of them and their
// spaces fill 71 columns, 8 fill 63.
std::string Words(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "word%03d", i);
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

constexpr const char kClear[] = "\x1b[2J";

class ViewerScreen : public testing::Test {
 protected:
  ViewerScreen() { std::filesystem::create_symlink(QUOTEVIEW_BIN, dir.File("quoteview")); }

  // Started by a path with a directory: the quote files are looked up there.
  std::unique_ptr<vt::PtyProgram> Start(std::vector<std::string> options) {
    vt::RunOptions run;
    run.argv = {dir.File("quoteview")};
    run.argv.insert(run.argv.end(), options.begin(), options.end());
    return std::make_unique<vt::PtyProgram>(run);
  }

  // Started by bare name from PATH, in the quote files' directory.
  std::unique_ptr<vt::PtyProgram> StartByName(std::vector<std::string> options) {
    vt::RunOptions run;
    run.argv = {"quoteview"};
    run.argv.insert(run.argv.end(), options.begin(), options.end());
    run.cwd = dir.path();
    run.env["PATH"] = std::filesystem::path(QUOTEVIEW_BIN).parent_path().string() + ":/usr/bin:/bin";
    return std::make_unique<vt::PtyProgram>(run);
  }

  void WriteQuotes(int count) {
    std::vector<std::string> quotes;
    for (int i = 1; i <= count; ++i) quotes.push_back("Quote " + std::to_string(i) + " text");
    vt::WriteQuoteFiles(dir.path(), quotes);
  }

  std::string Pointer() const { return vt::ReadFile(dir.File("QUOTE.PTR")); }

  vt::TempDir dir;
};

TEST_F(ViewerScreen, WindowCells) {
  vt::WriteQuoteFiles(dir.path(), {"First", Words(1, 12) + "|  - Ann Author|" + Words(13, 30)});
  auto p = Start({"/D0", "/Q2", "/F14", "/B2"});
  ASSERT_EQ(p->WaitExit(), 0);

  std::string title = Utf8(QuoteTitleRow());
  EXPECT_EQ(p->Text(2, 1, 29), title.substr(0, title.find("#")));
  EXPECT_EQ(p->Text(2, 30, 5), "#2 \u2500\u2500");  // the number at column 31
  EXPECT_EQ(p->Text(2, 64, 17), " Version 1.9 \u2500\u2500\u2510 ");
  EXPECT_EQ(p->Text(3, 1, 80), Utf8(EmptyBoxRow()));
  // Width 72 from column 6, then the author row after an empty row, then
  // width 68 from column 10.
  EXPECT_EQ(p->Text(4, 1, 80), " \u2502   " + Words(1, 9) + "  \u2502 ");
  EXPECT_EQ(p->Text(5, 6, 24), Words(10, 12) + " ");
  EXPECT_EQ(p->Text(6, 1, 80), Utf8(EmptyBoxRow()));
  EXPECT_EQ(p->Text(7, 6, 15), "  - Ann Author ");
  EXPECT_EQ(p->Text(8, 9, 66), " " + Words(13, 20) + "  ");
  EXPECT_EQ(p->Text(9, 10, 63), Words(21, 28));
  EXPECT_EQ(p->Text(10, 10, 16), Words(29, 30) + " ");
  EXPECT_EQ(p->Text(11, 1, 80), Utf8(EmptyBoxRow()));
  EXPECT_EQ(p->Text(12, 1, 80), Utf8(BottomRow()));
  EXPECT_EQ(p->Row(13), "");
  EXPECT_EQ(p->FgMap(2, 1, 80), std::string(80, 'e'));
  EXPECT_EQ(p->BgMap(2, 1, 80), std::string(80, '2'));
  EXPECT_EQ(p->BgMap(12, 1, 80), std::string(80, '2'));
  EXPECT_EQ(p->BgMap(1, 1, 80), std::string(80, '0'));
  EXPECT_EQ(p->Cursor().row, 14);
  EXPECT_EQ(p->Cursor().col, 1);
  EXPECT_TRUE(p->CursorVisible());
}

TEST_F(ViewerScreen, ChosenQuoteOnce) {
  WriteQuotes(5);
  auto p = Start({"/D0", "/Q3"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(p->Text(2, 30, 3), "#3 ");
  EXPECT_EQ(p->Text(4, 6, 12), "Quote 3 text");
  EXPECT_EQ(Count(p->Output(), kClear), 1u);
}

TEST_F(ViewerScreen, LoopCountShowsThatManyWindows) {
  WriteQuotes(5);
  auto p = Start({"/D0", "/Q3", "/N2"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(Count(p->Output(), kClear), 2u);
  std::string number = p->Text(2, 31, 1);
  EXPECT_EQ(p->Text(4, 6, 12), "Quote " + number + " text");
}

TEST_F(ViewerScreen, AllStepsToTheLastQuoteAndStops) {
  WriteQuotes(4);
  auto p = Start({"/D0", "/A"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(Count(p->Output(), kClear), 4u);
  EXPECT_EQ(p->Text(2, 30, 3), "#4 ");
  EXPECT_EQ(p->Text(4, 6, 12), "Quote 4 text");
}

TEST_F(ViewerScreen, ExtendedKeyDuringAWaitEndsWithZeroAndLeavesNothing) {
  WriteQuotes(4);
  // What the program leaves unread would reach the next reader of the terminal.
  vt::RunOptions run;
  run.argv = {"/bin/sh", "-c",
              "\"$0\" /D30 /A; code=$?; stty -icanon min 0 time 3; "
              "left=$(head -c 16 | od -An -tx1); echo \"exit=$code left=[$left]\"",
              dir.File("quoteview")};
  vt::PtyProgram p(run);
  ASSERT_TRUE(p.WaitForText("#1 "));
  p.Send("\x1b[A");
  ASSERT_TRUE(p.WaitForText("exit=0 left=[]"));
  EXPECT_EQ(p.WaitExit(), 0);
}

TEST_F(ViewerScreen, TerminationSignalEndsTheWaitWithOne) {
  WriteQuotes(2);
  auto p = Start({"/D30", "/Q1"});
  ASSERT_TRUE(p->WaitForText("Quote 1 text"));
  p->Kill(SIGTERM);
  EXPECT_EQ(p->WaitExit(), 1);
  EXPECT_TRUE(p->CursorVisible());
}

struct HelpCase {
  const char* arg;
  const char* message;
};

TEST_F(ViewerScreen, InvalidOptionsShowTheirMessageOnTheHelpScreen) {
  WriteQuotes(3);
  // clang-format off
  const HelpCase cases[] = {
      {"/Q0", "Invalid Quote number = /Q0"},
      {"/Q4", "Invalid Quote number = /Q4"},
      {"/B8", "Invalid Background colour setting = /B8"},
      {"/F16", "Invalid Foreground colour setting = /F16"},
      {"/D-1", "Invalid Delay setting = /D-1"},
      {"/N-1", "Invalid Loop number = /N-1"},
      {"/x", "Unknown parameter error = /x"},
  };
  // clang-format on
  for (const HelpCase& c : cases) {
    auto p = Start({"/D0", c.arg});
    ASSERT_EQ(p->WaitExit(), 0) << c.arg;
    std::string message = c.message;
    std::string field = std::string((80 - message.size()) / 2, ' ') + message;
    field.resize(80, ' ');
    EXPECT_EQ(p->Text(2, 1, 80), field) << c.arg;
    EXPECT_EQ(p->FgMap(2, 1, 80), std::string(80, 'f')) << c.arg;
    EXPECT_EQ(p->BgMap(2, 1, 80), std::string(80, '4')) << c.arg;
    EXPECT_EQ(p->Text(4, 7, 3), " \u250c\u2500") << c.arg;  // the box from row 4
    EXPECT_EQ(p->Row(3), "") << c.arg;
  }
}

TEST_F(ViewerScreen, HelpScreen) {
  WriteQuotes(3);
  auto p = Start({"/D0", "/?"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(p->Row(1), "");
  EXPECT_EQ(p->Text(2, 7, 66), " \u250c" + Utf8(std::string(62, '\xC4')) + "\u2510 ");
  EXPECT_EQ(p->Text(4, 7, 66),
            " \u2502         Brindlewick Software - Quote of the Day V1.9         \u2502 ");
  EXPECT_EQ(p->Text(5, 18, 44), Utf8(std::string(44, '\xC4')));
  EXPECT_EQ(p->Text(6, 7, 66),
            " \u2502  Command line parameters:                                    \u2502 ");
  EXPECT_EQ(p->Text(14, 7, 66),
            " \u2502           (Valid quotes = 1 to 3)                            \u2502 ");
  EXPECT_EQ(p->Text(15, 12, 26), "/?    - Displays this list");
  EXPECT_EQ(p->Text(17, 7, 66), " \u2514" + Utf8(std::string(62, '\xC4')) + "\u2518 ");
  EXPECT_EQ(p->FgMap(2, 7, 66), std::string(66, 'f'));
  EXPECT_EQ(p->BgMap(10, 7, 66), std::string(66, '1'));
  EXPECT_EQ(p->BgMap(10, 1, 6), std::string(6, '0'));
  EXPECT_EQ(p->Cursor().row, 19);
}

TEST_F(ViewerScreen, ForcedRebuildOfTwentyFiveLines) {
  WriteQuotes(25);
  std::string expected = Pointer();
  vt::WriteFile(dir.File("QUOTE.PTR"), "junk");
  auto p = Start({"/D0", "/P"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(Pointer(), expected);
  EXPECT_EQ(expected.size(), 26u * 4);
  EXPECT_EQ(p->Text(5, 34, 13), "  Quote #26  ");
  EXPECT_EQ(p->FgMap(5, 34, 13), std::string(13, 'b'));
  EXPECT_EQ(p->BgMap(5, 34, 13), std::string(13, '1'));
  EXPECT_EQ(p->Text(4, 1, 80), Utf8(ProgressNoticeRow()));
  EXPECT_EQ(p->Text(2, 73, 4), "1.9 ");
}

// Only regular files are read: a FIFO would hold the viewer until a writer
// came, a device would feed it without end.
TEST_F(ViewerScreen, QuoteFileThatIsNoRegularFileIsRefusedAtOnce) {
  WriteQuotes(3);
  std::filesystem::remove(dir.File("QUOTE.DAT"));
  ASSERT_EQ(mkfifo(dir.File("QUOTE.DAT").c_str(), 0600), 0);
  auto p = Start({"/D0", "/Q1"});
  ASSERT_EQ(p->WaitExit(5), 1);
  EXPECT_EQ(p->Row(2), "Error opening file " + dir.File("QUOTE.DAT"));
}

// Offsets past 2 GiB do not fit the index's signed 32-bit entries.
TEST_F(ViewerScreen, QuoteFileTooLargeForTheIndexKeepsTheOldIndex) {
  WriteQuotes(3);
  std::string old = Pointer();
  ASSERT_EQ(truncate(dir.File("QUOTE.DAT").c_str(), 2684354560), 0);  // 2.5 GiB, sparse
  auto p = Start({"/D0", "/P"});
  ASSERT_EQ(p->WaitExit(), 1);
  EXPECT_EQ(Pointer(), old);
  EXPECT_NE(p->Output().find("QUOTE.DAT holds 2684354560 bytes, more than the 2147483647"),
            std::string::npos);
  EXPECT_EQ(viewer_test::FilesBesideTheLock(dir.path()), 3u);
}

TEST_F(ViewerScreen, StaleEntryTriggersTheRebuild) {
  vt::WriteQuoteFiles(dir.path(), {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                   "ten", "eleven", "twelve"});
  std::string fresh = Pointer();
  // Stale in the middle, where the start's look at the index's ends does
  // not reach: found when it is drawn.
  std::vector<int32_t> index = quotedb::BuildIndex(vt::ReadFile(dir.File("QUOTE.DAT")));
  index[1] += 2;
  vt::WriteFile(dir.File("QUOTE.PTR"), quotedb::EncodeIndex(index));
  auto p = Start({"/D0", "/Q2"});
  ASSERT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(Pointer(), fresh);
  EXPECT_NE(p->Output().find("Rebuilding QUOTE.PTR"), std::string::npos);
  EXPECT_EQ(p->Text(2, 30, 3), "#2 ");
  EXPECT_EQ(p->Text(4, 6, 4), "two ");
}

// An index of other quotes (a writer killed between its renames) is mended
// at the start without the rebuild's window and pause.
TEST_F(ViewerScreen, AnIndexOfOtherQuotesIsMendedWithoutAPause) {
  WriteQuotes(3);
  std::string expected = Pointer();
  vt::WriteFile(dir.File("QUOTE.PTR"), quotedb::EncodeIndex({0, 3, 9, 12}));
  auto p = Start({"/D0", "/Q1"});
  ASSERT_EQ(p->WaitExit(5), 0);
  EXPECT_EQ(Pointer(), expected);
  EXPECT_EQ(p->Output().find("Rebuilding QUOTE.PTR"), std::string::npos);
  EXPECT_EQ(p->Text(2, 30, 3), "#1 ");
}

TEST_F(ViewerScreen, MissingIndexIsRebuiltAtStartUp) {
  WriteQuotes(3);
  std::string expected = Pointer();
  std::filesystem::remove(dir.File("QUOTE.PTR"));
  // The options come after the count, so this pause is the default 20 s.
  auto p = Start({"/D0", "/Q1"});
  ASSERT_TRUE(p->WaitForText("Quote #4"));
  p->Send(" ");
  EXPECT_EQ(p->WaitExit(), 0);
  EXPECT_EQ(Pointer(), expected);
  EXPECT_EQ(p->Text(5, 34, 12), "  Quote #4  ");
}

// An installed viewer run by its full path from the door's directory, as a
// script or cron would: the program's own directory has no QUOTE.DAT.
TEST_F(ViewerScreen, FullPathWithoutQuotesBesideItUsesTheCurrentDirectory) {
  WriteQuotes(3);
  std::string elsewhere = dir.File("bin");
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_symlink(QUOTEVIEW_BIN, elsewhere + "/quoteview");
  vt::RunOptions run;
  run.argv = {elsewhere + "/quoteview", "/D0", "/Q2"};
  run.cwd = dir.path();
  vt::PtyProgram p(run);
  ASSERT_EQ(p.WaitExit(), 0);
  EXPECT_EQ(p.Text(4, 6, 12), "Quote 2 text");
}

TEST_F(ViewerScreen, UnopenableQuoteFileEndsWithOne) {
  WriteQuotes(3);
  std::filesystem::remove(dir.File("QUOTE.DAT"));
  auto p = StartByName({"/D0"});
  ASSERT_EQ(p->WaitExit(), 1);
  EXPECT_EQ(p->Row(2), "Error opening file QUOTE.DAT");
  EXPECT_EQ(p->Row(4), " - Exiting program");
  EXPECT_EQ(p->FgMap(2, 1, 5), "fffff");
  EXPECT_EQ(p->BgMap(2, 1, 5), "44444");
  EXPECT_TRUE(p->CursorVisible());
}

TEST_F(ViewerScreen, NoDatabaseAtAllEndsWithOne) {
  auto p = StartByName({"/D0"});
  ASSERT_EQ(p->WaitExit(), 1);
  EXPECT_EQ(p->Row(2), "Error opening file QUOTE.DAT");
  EXPECT_FALSE(std::filesystem::exists(dir.File("QUOTE.PTR")));
  // Once the screen is restored, where it looked and why.
  EXPECT_NE(p->Output().find("quoteview: cannot open QUOTE.DAT in " + dir.path() +
                             ": No such file or directory\r\n"),
            std::string::npos);
}

// From a script: no terminal to show a window on, said at once; -h is
// --help.
TEST_F(ViewerScreen, WithoutATerminalSaysSoAndHIsHelp) {
  WriteQuotes(3);
  auto run = vt::RunCaptured({dir.File("quoteview"), "/D0"}, dir.path(), {}, 5);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("quoteview: standard output is not a terminal", 0), 0u) << run.err;
  // A rebuild from cron needs no window: /P runs and ends as it always did.
  auto rebuild = vt::RunCaptured({dir.File("quoteview"), "/D0", "/P"}, dir.path(), {}, 5);
  EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
  EXPECT_EQ(std::filesystem::file_size(dir.File("QUOTE.PTR")), 16u);
  auto help = vt::RunCaptured({dir.File("quoteview"), "-h"}, dir.path(), {}, 5);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: quoteview", 0), 0u) << help.out;
}

}  // namespace
}  // namespace viewer
