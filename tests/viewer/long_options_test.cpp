/*
 * Checks the command line made of words with two dashes, first as functions and then in the
 * running program. IsLongOptionCommand decides whether the words are such a command, and
 * ParseLongOptions fills a LongCommand or gives an error text. The later tests start the program
 * without a terminal and compare its exit code, both output streams and the files it leaves, above
 * all that a failed rebuild keeps the old QUOTE.PTR.
 */
#include "viewer/long_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "quote_dir.h"
#include "quotedb/quote_index.h"
#include "run_plain.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

using viewer_test::RunPlain;

TEST(LongOptions, OnlyWordsWithTwoDashesChooseThem) {
  EXPECT_FALSE(IsLongOptionCommand({"quoteview", "/Q3", "-a", "-"}));
  EXPECT_TRUE(IsLongOptionCommand({"quoteview", "/Q3", "--rebuild"}));
  EXPECT_FALSE(IsLongOptionCommand({"--rebuild"}));  // the program's own path
}

// A value may follow "=" or be the next word, and files and options may be mixed. After "--" each
// word is a file, so "--b" ends up in files.
TEST(LongOptions, Parsed) {
  LongCommand c;
  std::string error;
  ASSERT_TRUE(ParseLongOptions(
      {"q", "--import", "a.txt", "--format=fortune", "--dir", "/d", "--replace", "--verbose", "--", "--b"}, c,
      error))
      << error;
  EXPECT_EQ(c.action, LongCommand::Action::kImport);
  EXPECT_EQ(c.format, ImportFormat::kFortune);
  EXPECT_EQ(c.dir, "/d");
  EXPECT_TRUE(c.replace);
  EXPECT_TRUE(c.verbose);
  EXPECT_EQ(c.files, (std::vector<std::string>{"a.txt", "--b"}));

  LongCommand d;
  ASSERT_TRUE(ParseLongOptions({"q", "--import", "--from", "CP1252", "--max-rows=30", "--codes",
                                "--keep-lines", "--keep-duplicates", "--no-fit", "f"},
                               d, error))
      << error;
  EXPECT_EQ(d.from, "CP1252");
  EXPECT_EQ(d.maxRows, 30);
  EXPECT_TRUE(d.codes && d.keepLines && d.keepDuplicates && !d.fit);
}

// The messages carry no program name here; the program puts "quoteview: " in front when it prints
// one. Numbers must be used up to their last character, so "9x" is refused and not read as 9.
TEST(LongOptions, Mistakes) {
  // clang-format off
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"q", "--rebuild", "--import", "f"}, "--import, --export and --rebuild cannot be combined"},
      {{"q", "--import"}, "--import needs at least one FILE"},
      {{"q", "--import", "--format=csv", "f"}, "unknown format 'csv' (lines or fortune)"},
      {{"q", "--import", "f", "--dir"}, "option --dir needs a value"},
      {{"q", "--rebuild=yes"}, "option --rebuild takes no value"},
      {{"q", "--rebuild", "f"}, "--rebuild takes only --dir and --wait"},
      {{"q", "--replace", "f"}, "--import or --rebuild is needed"},
      {{"q", "--quiet"}, "unknown option --quiet"},
      {{"q", "--rebuild", "--dir=/d", "--wa", "5"}, "unknown option --wa"},  // no abbreviations
      {{"q", "--rebuild", "--no-fit"}, "--rebuild takes only --dir and --wait"},
      {{"q", "--export", "--from=LATIN1"}, "--export takes only --format, --dir and one FILE"},
      {{"q", "--import", "--max-length=9x", "f"}, "option --max-length needs a number of 1 or more"},
      {{"q", "--rebuild", "--wait=-1"}, "--wait takes a number of seconds, not '-1'"},
      {{"q", "--rebuild", "--wait=soon"}, "--wait takes a number of seconds, not 'soon'"},
  };
  // clang-format on
  for (const auto& [args, message] : cases) {
    // Made anew for each case, so that nothing set by one mistaken command line reaches the next.
    LongCommand c;
    std::string error;
    EXPECT_FALSE(ParseLongOptions(args, c, error)) << message;
    EXPECT_EQ(error, message);
  }
}

namespace fs = std::filesystem;

size_t FilesIn(const std::string& dir) { return viewer_test::FilesBesideTheLock(dir); }

TEST(ScriptedRebuild, WithoutATerminalPrintsTheEntryCount) {
  vt::TempDir dir;
  std::string data = "one\r\ntwo\r\nthree\r\n";
  dir.Write("QUOTE.DAT", data);
  // An index that is plainly wrong, so the check below can pass only if the rebuild has replaced
  // it.
  dir.Write("QUOTE.PTR", "junk");
  auto run = RunPlain({QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "3 quotes, longest 5 bytes, shortest 3 bytes\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), quotedb::EncodeIndex(quotedb::BuildIndex(data)));
  // QUOTE.DAT and QUOTE.PTR; a temporary left over would make it 3.
  EXPECT_EQ(FilesIn(dir.path()), 2u);
}

// Started by its full path from the door's directory, as cron would.
TEST(ScriptedRebuild, WithoutDirUsesTheViewersPlace) {
  vt::TempDir dir;
  dir.Write("QUOTE.DAT", "one\r\n");
  // The second argument is the directory the program is started in, and no other hint at the place
  // of QUOTE.DAT is given.
  auto run = RunPlain({QUOTEVIEW_BIN, "--rebuild"}, dir.path());
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "1 quotes, longest 3 bytes, shortest 3 bytes\n");
  EXPECT_TRUE(fs::exists(dir.File("QUOTE.PTR")));
}

// Each make function gets the path of a QUOTE.DAT already written and spoils it in its own way.
// The lambdas capture nothing, so they convert to plain function pointers, and they return void,
// as ASSERT needs.
TEST(ScriptedRebuild, FailuresKeepTheOldIndexAndSayWhyOnOneLine) {
  struct Case {
    const char* name;
    void (*make)(const std::string& dat);
    const char* says;
  } cases[] = {
      {"sparse 2.5 GiB", [](const std::string& dat) { ASSERT_EQ(truncate(dat.c_str(), 2684354560), 0); },
       "QUOTE.DAT holds 2684354560 bytes, more than the 2147483647 that QUOTE.PTR can point into; "
       "QUOTE.PTR kept\n"},
      {"FIFO",
       [](const std::string& dat) {
         // mkfifo fails on a name that exists, so the regular file has to go first.
         fs::remove(dat);
         ASSERT_EQ(mkfifo(dat.c_str(), 0600), 0);
       },
       "QUOTE.DAT: not a regular file\n"},
      {"missing", [](const std::string& dat) { fs::remove(dat); }, "QUOTE.DAT: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    vt::TempDir dir;
    c.make(dir.Write("QUOTE.DAT", "one\r\n"));
    dir.Write("QUOTE.PTR", "old!");
    // Taken after the setup because the cases differ: the missing QUOTE.DAT leaves one file, the
    // others two.
    size_t before = FilesIn(dir.path());
    auto run = RunPlain({QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()});
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_TRUE(run.err.starts_with("quoteview: ")) << c.name;
    // Just the end is compared, as the temporary directory's path, different on each run, comes
    // before it.
    EXPECT_TRUE(run.err.ends_with(c.says)) << c.name << ": " << run.err;
    EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), "old!") << c.name;
    EXPECT_EQ(FilesIn(dir.path()), before) << c.name;
  }
}

TEST(LongOptions, HelpAndVersionAnswerWithoutATerminal) {
  auto help = RunPlain({QUOTEVIEW_BIN, "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quoteview")) << help.out;
  auto version = RunPlain({QUOTEVIEW_BIN, "--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "quoteview " ORACLUM_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

// Exit code 2 lets a script tell a mistake in its options from a rebuild that failed, which gives
// 1.
TEST(LongOptions, UsageMistakeIsOneLineAndExitCodeTwo) {
  auto run = RunPlain({QUOTEVIEW_BIN, "--rebuild", "--frobnicate"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.err, "quoteview: unknown option --frobnicate (quoteview --help shows the options)\n");
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace viewer
