// quoteview --import run as a sysop's script would, and the door reading the
// result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "quote_dir.h"
#include "quotedb/quote_index.h"
#include "quotedb/quote_lock.h"
#include "run_plain.h"
#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using viewer_test::RunPlain;

// Each test gets a fresh directory, which serves as the door's directory, as --dir and as the
// place where relative file names are looked up.
struct Import : testing::Test {
  viewer_test::PlainRun Run(std::vector<std::string> args, const std::string& input = "") {
    std::vector<std::string> argv = {QUOTEVIEW_BIN, "--import", "--dir", dir.path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunPlain(argv, dir.path(), input);
  }
  std::string Data() const { return vt::ReadFile(dir.File("QUOTE.DAT")); }
  // The index is the one the rebuild writes for the data.
  void ExpectIndexRight() const {
    // Reads both files back from disk, so this shows that they belong together, not that the
    // quotes are the right ones.
    EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), quotedb::EncodeIndex(quotedb::BuildIndex(Data())));
  }
  // A temporary left behind shows as one file too many: after importing one file the count is 3,
  // for that file, QUOTE.DAT and QUOTE.PTR.
  size_t Files() const { return viewer_test::FilesBesideTheLock(dir.path()); }

  vt::TempDir dir;
};

TEST_F(Import, TheDoorShowsTheQuoteAsTheSysopWroteIt) {
  // Curly quotes, two "@", a "|", a tab, a CP437 byte that is no UTF-8 (0x82
  // is é), an em-dash attribution with an accented name.
  dir.Write("mine.txt",
            "\xE2\x80\x9CMail jane@example.org or bob@example.org | caf\x82\tnow.\xE2\x80\x9D "
            "\xE2\x80\x94 Jos\xC3\xA9 Mart\xC3\xAD\n");
  auto run = Run({"mine.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  // Both curly quotes are transliterated; the two "@" and the "|" are replaced. The 69 bytes are
  // 54 of text with its quotation marks, 1 for the "|" that breaks the line, 4 for "  - " and 10
  // for the name; the line end is not counted.
  EXPECT_EQ(run.out, "mine.txt: 1 entries read, 1 imported, 0 skipped\n" + dir.path() +
                         "/QUOTE.DAT: 1 quotes imported, 1 in all; 2 characters transliterated, 3 replaced; "
                         "1 line taken as CP437\n1 quotes, longest 69 bytes, shortest 69 bytes\n");

  vt::RunOptions local;
  local.argv = {ORACLUM_BIN, "LOCAL"};
  local.cwd = dir.path();
  vt::PtyProgram door(local);
  ASSERT_TRUE(door.WaitForText("By Brindlewick Software")) << door.Screen();
  std::string quote = "   \"Mail jane\u00AAexample.org or bob\u00AAexample.org \u2502 caf\u00E9 now.\"";
  EXPECT_EQ(door.Row(3), quote);
  // The 57 columns are 3 of indent and 54 of text.
  EXPECT_EQ(door.FgMap(3, 1, 57), std::string(57, 'f'));  // no colour span anywhere
  EXPECT_EQ(door.Row(4), "");
  EXPECT_EQ(door.Row(5), "   - Jos\u00E9 Mart\u00ED");
  door.Send("x");
  EXPECT_EQ(door.WaitExit(5), 0);
}

// No format is given, so the "%" lines have to be recognised. The entry holding just a BEL is
// empty once that is dropped, so it counts as read and skipped; the "%" at the end starts no
// fourth entry.
TEST_F(Import, FortuneEntriesBecomeOneLineEach) {
  dir.Write("cookies",
            "A multi-line entry of prose, its lines wrapped at a width that an editor\n"
            "\tchose, and the next line indented as a paragraph starts.\n"
            "\n"
            "After a blank line.\n"
            "\t\t-- Ann Author, \"A Long\n"
            "\t\t   Title\"\n"
            "%\n"
            "This is *_\bv_\be_\br_\by* B\bBo\bol\bld.\n"
            "%\n"
            "\x07\n"
            "%\n");
  auto run = Run({"cookies"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("cookies: 3 entries read, 2 imported, 1 skipped\n")) << run.out;
  EXPECT_EQ(
      Data(),
      "A multi-line entry of prose, its lines wrapped at a width that an editor chose, and the "
      "next line indented as a paragraph starts.|After a blank line.|  - Ann Author, \"A Long Title\"\r\n"
      "This is *very* Bold.\r\n");
  ExpectIndexRight();
  EXPECT_EQ(Files(), 3u);
}

TEST_F(Import, AppendsThenReplaces) {
  // The last old quote has no line end. Without a CR LF added after it, the first new quote would
  // run on from it.
  dir.Write("QUOTE.DAT", "Old one\r\nOld two without a line end");
  dir.Write("new.txt", "New one\n\nNew two\n");
  ::chmod(dir.File("QUOTE.DAT").c_str(), 0640);
  auto run = Run({"new.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data(), "Old one\r\nOld two without a line end\r\nNew one\r\nNew two\r\n");
  ExpectIndexRight();
  struct stat info;
  ASSERT_EQ(::stat(dir.File("QUOTE.DAT").c_str(), &info), 0);
  // An import that puts a new file in place has to carry the old one's permissions over.
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  run = Run({"--replace", "--format=fortune", "-"}, "Fresh\n%\nStart\n");
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("standard input: 2 entries read, 2 imported, 0 skipped\n")) << run.out;
  EXPECT_EQ(Data(), "Fresh\r\nStart\r\n");
  ExpectIndexRight();
  EXPECT_EQ(Files(), 3u);
}

TEST_F(Import, RefusalsChangeNothing) {
  dir.Write("QUOTE.DAT", "Kept\r\n");
  // Two little-endian offsets, 0 and 6: where the one quote starts and where its 6 bytes end.
  dir.Write("QUOTE.PTR", std::string("\0\0\0\0\6\0\0\0", 8));
  dir.Write("fine.txt", "A quote\n");
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  dir.Write("index.dat", std::string("\0\0\0\2\0\0\0\x10", 8));
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* lastError;
  } cases[] = {
      {{"missing.txt"}, 1, "quoteview: no file could be read; nothing changed\n"},
      {{"fifo", "index.dat"}, 1, "quoteview: no file could be read; nothing changed\n"},
      // A file with no quote in it must not leave the door without any.
      {{"--replace", "blank.txt"}, 1, "quoteview: no quote to import; nothing changed\n"},
      {{"blank.txt"}, 0, "quoteview: no quote to import; nothing changed\n"},
  };
  dir.Write("blank.txt", "\n   \n\t\n");
  // QUOTE.DAT is not written afresh between cases, so a change made by one would show in those
  // after it too.
  for (const Case& c : cases) {
    auto run = Run(c.args);
    EXPECT_EQ(run.code, c.code) << c.args[0];
    EXPECT_TRUE(run.err.ends_with(c.lastError)) << run.err;
    EXPECT_EQ(Data(), "Kept\r\n");
  }
  // One readable file is enough for exit code 0. The FIFO is reported on the error stream, the
  // binary file in the normal output.
  auto run = Run({"fifo", "index.dat", "fine.txt"});
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.err, "quoteview: fifo: not a regular file\n");
  EXPECT_NE(run.out.find("1 file skipped, not text: index.dat\n"), std::string::npos) << run.out;
  EXPECT_EQ(Data(), "Kept\r\nA quote\r\n");
}

// The index is taken from the bytes as they are written, old quotes and new:
// whatever the old file holds and whatever is taken back, it is the one a
// rebuild writes, and the summary is the rebuild's.
TEST_F(Import, TheIndexIsTheRebuildsWhateverTheFilesHold) {
  const std::string longLine(300 * 1024, 'x');  // across the old quotes' reads
  std::string manyQuotes;                       // more than one write of the new file
  // Comes to 128890 bytes: 22 of fixed text in each line, LF included, and 18890 digits.
  for (int i = 0; i < 5000; ++i) manyQuotes += "Quote number " + std::to_string(i) + " of many\n";
  struct Case {
    const char* name;
    std::string old;
    std::vector<std::string> args;
  } cases[] = {
      {"lines ended by LF alone", "one\ntwo\n\nfour\r\n", {"new.txt"}},
      {"no line end at the end", "one\r\ntwo", {"new.txt"}},
      {"an end-of-file mark", "one\r\n\x1a\x1a", {"new.txt"}},
      {"a lone CR and a NUL", std::string("a\rb\r\nc\0d\r\n", 11), {"new.txt"}},
      {"a line longer than a read", "short\r\n" + longLine + "\r\nend", {"new.txt"}},
      {"only a line end", "\r\n", {"new.txt"}},
      {"a file taken back after a write", "old\r\n", {"many.txt", "binary.txt", "new.txt"}},
      {"no old file", "", {"--replace", "many.txt", "binary.txt", "new.txt"}},
      {"codes kept", "old\r\n", {"--codes", "new.txt"}},
      {"duplicates kept", "one\ntwo", {"--keep-duplicates", "new.txt"}},
  };
  dir.Write("new.txt", "A new quote\nAnother one\n");
  dir.Write("many.txt", manyQuotes);
  // The NUL follows all 5000 quotes, so they have been read by the time the file turns out to be
  // no text.
  dir.Write("binary.txt", manyQuotes + std::string("\0", 1) + "rest\n");
  for (const Case& c : cases) {
    dir.Write("QUOTE.DAT", c.old);
    ::unlink(dir.File("QUOTE.PTR").c_str());
    auto run = Run(c.args);
    ASSERT_EQ(run.code, 0) << c.name << ": " << run.err;
    ExpectIndexRight();
    // size() - 2 steps over the closing LF, so rfind meets the one before the last line. If there
    // were none, npos + 1 would be 0 and the whole output would be taken.
    std::string summary = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
    // Must come after ExpectIndexRight: this run writes QUOTE.PTR anew and would cover up a wrong
    // one from the import.
    auto rebuild = RunPlain({QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()}, dir.path(), "");
    ASSERT_EQ(rebuild.code, 0) << rebuild.err;
    EXPECT_TRUE(rebuild.out.ends_with(summary)) << c.name << ": " << summary << " / " << rebuild.out;
  }
}

TEST_F(Import, AnEndOfFileMarkAfterTheOldQuotesGoes) {
  // 0x1A is the DOS end-of-file mark. Left in place, it would become the first byte of the line
  // "Third".
  dir.Write("QUOTE.DAT", "First\r\nSecond\r\n\x1a");
  dir.Write("new.txt", "Third\n");
  auto run = Run({"new.txt"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data(), "First\r\nSecond\r\nThird\r\n");
  ExpectIndexRight();
}

// Offsets past 2 GiB do not fit the index: the import refuses before it
// copies anything.
TEST_F(Import, PastWhatTheIndexHoldsIsRefused) {
  std::string data = dir.Write("QUOTE.DAT", "");
  dir.Write("QUOTE.PTR", std::string(4, '\0'));
  // Leaves 10 bytes below the limit, while the new quote needs 34 and its CR LF 2 more.
  ASSERT_EQ(truncate(data.c_str(), 2147483647 - 10), 0);  // sparse
  dir.Write("more.txt", "A quote that does not fit any more\n");
  auto run = Run({"more.txt"});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(
      run.err.ends_with("QUOTE.DAT past the 2147483647 bytes that QUOTE.PTR can point "
                        "into; nothing changed\n"))
      << run.err;
  EXPECT_EQ(fs::file_size(data), 2147483647u - 10);
  EXPECT_EQ(vt::ReadFile(dir.File("QUOTE.PTR")), std::string(4, '\0'));
  EXPECT_EQ(Files(), 3u);
}

// An import killed while it reads leaves no temporary behind, and the files
// as they were.
TEST_F(Import, KilledWhileReadingLeavesNothing) {
  dir.Write("QUOTE.DAT", "Kept\r\n");
  dir.Write("QUOTE.PTR", std::string("\0\0\0\0\6\0\0\0", 8));
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::close(input[0]);
    ::close(input[1]);
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execl(QUOTEVIEW_BIN, QUOTEVIEW_BIN, "--import", "--dir", dir.path().c_str(), "-", nullptr);
    ::_exit(127);
  }
  ::close(input[0]);
  // This process keeps the write end open, so the import gets one quote but no end of input and
  // cannot finish.
  ASSERT_EQ(::write(input[1], "A quote\n", 8), 8);  // it now waits for more
  // Killed once it holds its new QUOTE.DAT open.
  auto holdsNewFile = [&] {
    std::error_code error;
    // Linux lists the open descriptors of a process here as links. One that leads into dir but
    // names neither QUOTE.DAT nor the lock is taken for the new file. A link gone before it is
    // read gives an empty target, which matches nothing.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
      std::string target = fs::read_symlink(fd.path(), error);
      if (target.starts_with(dir.path()) && target.find("QUOTE.DAT") == std::string::npos &&
          target.find(quotedb::kLockName) == std::string::npos)
        return true;
    }
    return false;
  };
  // Waits at most 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500 && !holdsNewFile(); ++i) ::usleep(10 * 1000);
  // EXPECT rather than ASSERT, because returning here would leave the child running and never
  // waited for.
  EXPECT_TRUE(holdsNewFile());
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(input[1]);
  // Fails if the child ended by itself, for instance with 127 because execl could not start the
  // program.
  ASSERT_TRUE(WIFSIGNALED(status));
  dir.Write("next.txt", "Next\n");
  // Neither a lock nor a half-done file of the killed import may stand in the way of the next one.
  auto run = Run({"next.txt"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(Data(), "Kept\r\nNext\r\n");
  ExpectIndexRight();
  EXPECT_EQ(Files(), 3u);
}

// Debian's fortune files, when the package is installed, named the natural
// way: every entry strfile counted is read once (the .u8 names are links to
// the same files), the .dat indexes are skipped in one line, and no quote
// is in QUOTE.DAT twice.
TEST_F(Import, TheFortunesGlobReadsEachQuoteOnce) {
  const std::string source = "/usr/share/games/fortunes";
  std::vector<std::string> glob;
  std::map<std::string, uint64_t> counted;  // strfile's count of each text file
  size_t indexes = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(source, error)) {
    std::string path = entry.path();
    glob.push_back(path);
    if (path.ends_with(".dat")) ++indexes;
    // Links and indexes stay in the glob, but a count to check is kept just for real files with an
    // index beside them.
    if (entry.is_symlink() || path.ends_with(".dat") || !fs::exists(path + ".dat")) continue;
    std::string header = vt::ReadFile(path + ".dat").substr(4, 4);
    // The count is stored high byte first: 00 00 01 02 gives 258. The casts to uint8_t keep bytes
    // from 0x80 up from being sign-extended where char is signed.
    counted[path] = (uint64_t(uint8_t(header[0])) << 24) | (uint64_t(uint8_t(header[1])) << 16) |
                    (uint64_t(uint8_t(header[2])) << 8) | uint8_t(header[3]);
  }
  if (counted.empty()) GTEST_SKIP() << "no fortune files in " << source;
  std::sort(glob.begin(), glob.end());
  auto run = Run(glob);
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const auto& [path, count] : counted)
    EXPECT_NE(run.out.find(path + ": " + std::to_string(count) + " entries read"), std::string::npos)
        << path << "\n"
        << run.out;
  // One line for each text file and three more: the skipped indexes, the totals for QUOTE.DAT and
  // the closing summary. A link read as a file of its own would add another.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(counted.size() + 3))
      << run.out;
  EXPECT_NE(run.out.find("\n" + std::to_string(indexes) + " files skipped, not text: " + source),
            std::string::npos);
  ExpectIndexRight();
  std::string data = Data();
  std::set<std::string> lines;
  size_t count = 0;
  // insert gives false in second for a line already in the set, which is how a repeated quote is
  // found. count goes up once for each LF, to be compared with the summary.
  for (size_t at = 0, lf; (lf = data.find('\n', at)) != std::string::npos; at = lf + 1, ++count)
    EXPECT_TRUE(lines.insert(data.substr(at, lf - at)).second) << data.substr(at, lf - at);
  EXPECT_NE(run.out.find("\n" + std::to_string(count) + " quotes, longest "), std::string::npos);
  EXPECT_EQ(data.find('\b'), std::string::npos);
  EXPECT_EQ(data.find('\t'), std::string::npos);
}

}  // namespace
}  // namespace viewer
