/*
 * Checks the export at two levels: ExportQuote on single CP437 quotes, then the quoteview program
 * run on a scratch directory. The program tests cover where the output goes, what a refusal leaves
 * behind, and a round trip in which exported quotes are imported again and must equal the bytes
 * they came from.
 */
#include "viewer/export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "run_plain.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

using viewer_test::RunPlain;

// The fortune format turns each bar into a line end and the author part into two tabs and "-- ";
// the lines format keeps both as they are. Control bytes come out as their CP437 pictures, 01 as a
// smiley. A lone %, with or without blanks after it, becomes a fullwidth percent sign where it
// would fill an output line, so "%|% |%%" changes in fortune format only.
TEST(ExportQuote, UnicodeTextInEitherFormat) {
  struct Case {
    std::string quote;
    const char* fortune;
    const char* lines;
  } cases[] = {
      {"Caf\x82 \xC4\xC4 @X@", "Caf\u00E9 \u2500\u2500 @X@\n%\n", "Caf\u00E9 \u2500\u2500 @X@\n"},
      {"Be yourself.|  - Oscar Wilde", "Be yourself.\n\t\t-- Oscar Wilde\n%\n",
       "Be yourself.|  - Oscar Wilde\n"},
      {"a||b\t\x01", "a\n\nb\u25CB\u263A\n%\n", "a||b\u25CB\u263A\n"},
      // A line the import would take for the end of an entry.
      {"%|% |%%", "\uFF05\n\uFF05 \n%%\n%\n", "%|% |%%\n"},
      {"% ", "\uFF05 \n%\n", "\uFF05 \n"},
      {"", "\n%\n", "\n"},
  };
  for (const Case& c : cases) {
    std::string fortune, lines;
    ExportQuote(c.quote, ExportFormat::kFortune, fortune);
    ExportQuote(c.quote, ExportFormat::kLines, lines);
    EXPECT_EQ(fortune, c.fortune) << c.quote;
    EXPECT_EQ(lines, c.lines) << c.quote;
  }
}

struct Export : testing::Test {
  viewer_test::PlainRun Run(std::vector<std::string> args) {
    std::vector<std::string> argv = {QUOTEVIEW_BIN, "--dir", dir.path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunPlain(argv, dir.path());
  }
  std::string Data() const { return vt::ReadFile(dir.File("QUOTE.DAT")); }
  vt::TempDir dir;
};

TEST_F(Export, ToStandardOutputOrAFile) {
  std::string huge(70000, 'x');  // past what the import takes, written as it is
  // The last quote has no line end but must still be exported like the others.
  dir.Write("QUOTE.DAT", "One|  - Ann\r\n" + huge + "\r\nLast, no line end");
  auto run = Run({"--export"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "One\n\t\t-- Ann\n%\n" + huge + "\n%\nLast, no line end\n%\n");
  EXPECT_EQ(run.err, "");

  dir.Write("out.txt", "old");
  ::chmod(dir.File("out.txt").c_str(), 0640);
  // Writing over an existing file must replace its text and keep its mode, 0640 here.
  run = Run({"--export", "--format=lines", dir.File("out.txt")});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(vt::ReadFile(dir.File("out.txt")), "One|  - Ann\n" + huge + "\nLast, no line end\n");
  struct stat info {};
  ::stat(dir.File("out.txt").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(Export, RefusalsChangeNothing) {
  dir.Write("QUOTE.DAT", "One\r\n");
  auto run = Run({"--export", dir.File("no/such/dir/out.txt")});
  // Exit code 1 stands for a failure while working, 2 for a command line that is refused.
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err,
            "quoteview: cannot write " + dir.File("no/such/dir/out.txt") + ": No such file or directory\n");
  run = Run({"--export", "a", "b"});
  EXPECT_EQ(run.code, 2);
  run = Run({"--export", "--replace"});
  EXPECT_EQ(run.code, 2);
  ::unlink(dir.File("QUOTE.DAT").c_str());
  dir.Write("out.txt", "kept");
  // With no QUOTE.DAT to read, the output file must keep its old contents and not be emptied
  // first.
  run = Run({"--export", dir.File("out.txt")});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(vt::ReadFile(dir.File("out.txt")), "kept");
}

// Any QUOTE.DAT of CR LF lines, colour codes, author parts, control bytes
// and all, comes back byte for byte through --export and --import --codes.
TEST_F(Export, AndImportWithCodesGiveBackTheSameBytes) {
  // A fixed seed gives the same quotes on each run, so a failing round can be repeated.
  std::mt19937 random(2027);
  const std::vector<std::string> pieces = {"|",    "  - ", "%",    " ",    "@",    "^",    "{",   "}",
                                           "~",    "`",    "*",    "\t",   "--",   "-",    "a",   "Word",
                                           "\xC4", "\xDB", "\x82", "\xFF", "\x7F", "\x01", "\x1B"};
  std::uniform_int_distribution<size_t> piece(0, pieces.size() - 1), length(0, 40), count(0, 30);
  std::uniform_int_distribution<int> byte(1, 255);
  for (int round = 0; round < 30; ++round) {
    std::string data;
    for (size_t q = count(random); q > 0; --q) {
      std::string quote;
      for (size_t n = length(random); n > 0; --n) {
        // Raw bytes go in where the countdown hits a multiple of 7: a quote of 40 steps has up to
        // five, one of 6 has none. CR and LF are left out because they would break the line.
        if (n % 7 == 0) {
          char b = static_cast<char>(byte(random));
          if (b != '\n' && b != '\r') quote += b;
        } else {
          quote += pieces[piece(random)];
        }
      }
      data += quote + "\r\n";
    }
    for (const char* format : {"--format=fortune", "--format=lines"}) {
      // Written afresh so that both formats start from the same bytes.
      dir.Write("QUOTE.DAT", data);
      auto exported = Run({"--export", format, dir.File("export.txt")});
      ASSERT_EQ(exported.code, 0) << exported.err;
      auto imported = Run({"--import", "--codes", "--replace", dir.File("export.txt")});
      if (data.empty()) {
        EXPECT_EQ(imported.code, 1);  // nothing to import: the empty file stays
      } else {
        ASSERT_EQ(imported.code, 0) << imported.err;
      }
      ASSERT_EQ(Data(), data) << format << " round " << round;
    }
  }
}

}  // namespace
}  // namespace viewer
