// quoteview --import as a sysop curating the door's quotes uses it: again
// and again from cron, with attributions, long entries and other encodings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "quotedb/quote_index.h"
#include "run_plain.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using viewer_test::RunPlain;

// Gives each test a directory of its own and runs quoteview on it, with the action first and the
// test's arguments last. RunPlain gets the same directory, and the tests name their input files
// relative to it.
struct Curate : testing::Test {
  viewer_test::PlainRun Run(std::vector<std::string> args, const std::string& action = "--import") {
    std::vector<std::string> argv = {QUOTEVIEW_BIN, action, "--dir", dir.path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunPlain(argv, dir.path());
  }
  std::string Data() const { return vt::ReadFile(dir.File("QUOTE.DAT")); }
  long Quotes() const {
    std::string data = Data();
    // Counts line ends, so a last line without one is not included.
    return std::count(data.begin(), data.end(), '\n');
  }
  struct timespec Modified(const char* name) const {
    struct stat info {};
    ::stat(dir.File(name).c_str(), &info);
    return info.st_mtim;
  }

  vt::TempDir dir;
};

// timespec has no comparison of its own. EXPECT_EQ would not find this one from inside gtest's
// namespace, so the tests compare within EXPECT_TRUE.
bool operator==(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

TEST_F(Curate, ImportingTheSameFilesAgainChangesNothing) {
  dir.Write("a.txt", "First quote\nSecond quote\nFirst quote\n");
  ASSERT_EQ(::symlink("a.txt", dir.File("a.u8").c_str()), 0);
  dir.Write("b", "Second quote\n%\nThird quote\n%\n");
  // a.u8 is a link to a.txt, and a.txt is named twice, yet the file must be read once only.
  auto run = Run({"a.txt", "a.u8", "b", "a.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data(), "First quote\r\nSecond quote\r\nThird quote\r\n");
  EXPECT_NE(run.out.find("a.txt: 3 entries read, 2 imported, 1 already there, 0 skipped\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("a.u8"), std::string::npos) << run.out;  // read once, under one name
  // The two are the repeated "First quote" inside a.txt and the "Second quote" that b shares with
  // it. "Second quote" is the longest at 12 bytes, the other two have 11.
  EXPECT_NE(run.out.find("; already there: 2\n3 quotes, longest 12 bytes, shortest 11 bytes\n"),
            std::string::npos)
      << run.out;

  std::string index = vt::ReadFile(dir.File("QUOTE.PTR"));
  // The times are taken before a short sleep, so that a rewrite by the next run would show as a
  // later time.
  timespec data = Modified("QUOTE.DAT"), pointer = Modified("QUOTE.PTR");
  ::usleep(20 * 1000);
  run = Run({"a.txt", "b"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Five is the three entries of a.txt and the two of b, repeats included.
  EXPECT_TRUE(
      run.out.ends_with("QUOTE.DAT: nothing new, 5 already there; nothing changed\n"
                        "3 quotes, longest 12 bytes, shortest 11 bytes\n"))
      << run.out;
  EXPECT_EQ(Data(), "First quote\r\nSecond quote\r\nThird quote\r\n");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), index);
  EXPECT_TRUE(Modified("QUOTE.DAT") == data);
  EXPECT_TRUE(Modified("QUOTE.PTR") == pointer);

  // A quote is the same only when its text is: the old file's lone LF and
  // missing last line end do not hide one, a longer line does not match.
  dir.Write("QUOTE.DAT", "First quote\nSecond\r\nThird quote");
  dir.Write("c.txt", "Third quote\nFirst quote\nSecond quote\nSecond\n");
  run = Run({"c.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Only "Second quote" is new, as the old "Second" is a different text. The old last line must
  // get its CR LF before anything is appended, or the two quotes would run together; the lone LF
  // further up stays.
  EXPECT_EQ(Data(), "First quote\nSecond\r\nThird quote\r\nSecond quote\r\n");

  run = Run({"--keep-duplicates", "c.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // With duplicates kept, all four entries are appended in the order of the file.
  EXPECT_TRUE(Data().ends_with("Second quote\r\nThird quote\r\nFirst quote\r\nSecond quote\r\nSecond\r\n"));
}

TEST_F(Curate, AnAttributionOnItsOwnLineIsTheAuthorOfTheQuoteBefore) {
  dir.Write("q.txt",
            "Stay hungry, stay foolish.\n"
            "-- Steve Jobs\n"
            "Be yourself.\n"
            "\n"
            "    \xE2\x80\x94 Oscar Wilde\n"
            "\xE2\x80\x95 Not a second author\n"
            "Shopping:\n"
            "- milk\n");
  auto run = Run({"q.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // An author line joins the quote before it even when indented or after a blank line. The second
  // dash line finds a quote that already has its author and so becomes an entry, its dash reduced
  // to a hyphen. A single hyphen, as in "- milk", marks no author. Eight lines less two authors
  // and one blank leave five entries.
  EXPECT_EQ(Data(),
            "Stay hungry, stay foolish.|  - Steve Jobs\r\n"
            "Be yourself.|  - Oscar Wilde\r\n"
            "- Not a second author\r\n"
            "Shopping:\r\n"
            "- milk\r\n");
  EXPECT_TRUE(run.out.starts_with("q.txt: 5 entries read, 5 imported, 0 skipped\n")) << run.out;
}

TEST_F(Curate, WhatTheDoorCannotShowIsSkippedUnlessAsked) {
  std::string tall, wide(1500, 'w');
  for (int i = 0; i < 21; ++i) tall += "row\n";
  dir.Write("tall", tall + "%\nShort one\n%\n" + wide + "\n%\n");
  auto run = Run({"tall"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data(), "Short one\r\n");
  EXPECT_NE(run.out.find("tall: 3 entries read, 1 imported, 2 too long for the door, 0 skipped\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("; too long for the door: 2\n"), std::string::npos) << run.out;

  run = Run({"--replace", "--max-rows=21", "tall"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data().substr(0, 8), "row|row|");
  // Both long quotes fit in 21 rows: the tall one has 21 short parts, and the 1500 w's are
  // wrapped.
  EXPECT_EQ(Quotes(), 3);

  // Even "Short one", at 9 bytes, is over this limit.
  run = Run({"--replace", "--max-length=5", "tall"});
  EXPECT_EQ(run.code, 1);  // nothing is left: --replace keeps the old quotes
  EXPECT_EQ(Quotes(), 3);

  run = Run({"--replace", "--no-fit", "tall"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(Data().ends_with(wide + "\r\n"));
  // The 1500 bytes are over the viewer's limit, but that is only reported; the quote is still
  // imported.
  EXPECT_NE(run.out.find("; longer than the viewer's 1299 bytes: 1\n"), std::string::npos) << run.out;

  auto bad = Run({"--max-rows=0", "tall"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.err,
            "quoteview: option --max-rows needs a number of 1 or more (quoteview --help "
            "shows the options)\n");
}

TEST_F(Curate, TheInputsEncodingCanBeNamed) {
  // "Café «chéri»" in Latin-1, and curly quotes and an em-dash in CP1252.
  dir.Write("latin1.txt",
            "Caf\xE9 \xAB"
            "ch\xE9ri\xBB\n");
  dir.Write("cp1252.txt", "\x93Quoted\x94 \x97 Ann\n");
  auto run = Run({"--from=LATIN1", "latin1.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // The value may follow --from as a separate argument or after an equals sign.
  run = Run({"--from", "CP1252", "cp1252.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Accents and angle quotes move to their CP437 bytes, E9 to 82. Curly quotes become plain ones,
  // and the dash before Ann makes an author part though it stands on the same line. The literal is
  // split after \xAE because a hex escape would take in the c that follows.
  EXPECT_EQ(Data(),
            "Caf\x82 \xAE"
            "ch\x82ri\xAF\r\n\"Quoted\"|  - Ann\r\n");

  // Without it, what is no UTF-8 is taken as CP437, and counted.
  run = Run({"--replace", "latin1.txt", "cp1252.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Neither line is valid UTF-8: E9 is followed by a blank, and 93 cannot begin a character.
  EXPECT_NE(run.out.find("; 2 lines taken as CP437\n"), std::string::npos) << run.out;

  std::string before = Data();
  run = Run({"--from=KLINGON", "latin1.txt"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "quoteview: unknown encoding 'KLINGON' for --from (iconv -l lists them)\n");
  EXPECT_EQ(Data(), before);
}

// A hand edit saved as UTF-8 shows as "Ã©" in the door: the rebuild says so.
TEST_F(Curate, TheRebuildWarnsOfAUtf8Edit) {
  dir.Write("QUOTE.DAT", "Plain\r\n\xC9\xCD\xCD\xBB box\r\nCaf\xC3\xA9\r\nCaf\xC3\xA9 again\r\n");
  auto run = Run({}, "--rebuild");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.out, "4 quotes, longest 11 bytes, shortest 5 bytes\n");
  EXPECT_EQ(run.err, "quoteview: warning: " + dir.File("QUOTE.DAT") +
                         " line 3 is UTF-8, which the door shows as other characters; put such "
                         "text in with quoteview --import\n");
  dir.Write("QUOTE.DAT", "Caf\x82 \xC9\xCD\xBB\r\n");
  run = Run({}, "--rebuild");
  EXPECT_EQ(run.err, "");
  // The first such line also when it begins in one read and ends in the next.
  std::string plain;
  for (int i = 0; i < 648; ++i) plain += std::string(99, 'x') + "\r\n";
  dir.Write("QUOTE.DAT", plain + std::string(150, 'y') + "caf\xC3\xA9\r\nr\xC3\xA9sum\xC3\xA9\r\n");
  run = Run({}, "--rebuild");
  EXPECT_NE(run.err.find(" line 649 is UTF-8"), std::string::npos) << run.err;
  dir.Write("QUOTE.DAT", "");
  run = Run({}, "--rebuild");
  // Without quotes there is no longest or shortest to print.
  EXPECT_EQ(run.out, "0 quotes\n");
}

}  // namespace
}  // namespace viewer
