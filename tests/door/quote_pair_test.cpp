// The door against writers of the quote files: it reads the old pair or
// the new one, never an index of other quotes (a quote cut mid-line), and a
// pair left mismatched ends its visit with a line naming the mend.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "door/quote_files.h"
#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "quotedb/quote_index.h"
#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace door {
namespace {

class InDir {
 public:
  explicit InDir(const std::string& dir) : before_(getcwd(nullptr, 0)) { EXPECT_EQ(chdir(dir.c_str()), 0); }
  ~InDir() {
    EXPECT_EQ(chdir(before_), 0);
    free(before_);
  }

 private:
  char* before_;
};

std::string Lines(const std::vector<std::string>& quotes) {
  std::string data;
  for (const std::string& q : quotes) data += q + "\r\n";
  return data;
}

const std::vector<std::string> kOld = {"Old first", "Old second, a bit longer", "Old third"};
const std::vector<std::string> kNew = {"The new first quote is long", "New two", "New three",
                                       "And a fourth new one"};

// What the door reads for every entry of the pair in the current
// directory: the quote, or "error N".
std::vector<std::string> DoorReadsAll(dos::Clock& clock) {
  QuoteFiles files(quotedb::kDataName, quotedb::kPointerName, quotedb::kLockName, clock);
  std::vector<std::string> read;
  int64_t count = quotedb::EntriesInSize(static_cast<uint64_t>(files.pointer.size)) - 1;
  for (int32_t r = 0; r < count; ++r) {
    try {
      read.push_back(ReadQuoteLine(files, ReadQuoteEntry(files, r)));
    } catch (const dos::RunError& e) {
      read.push_back("error " + std::to_string(e.ErrNum));
    }
  }
  return read;
}

std::vector<std::string> DoorReadsAll() {
  dos::FakeClock clock;
  return DoorReadsAll(clock);
}

// Every read is a whole quote of either generation, or the end of a read
// past the end (62) for an index that does not fit.
void ExpectNoCutQuote(const std::vector<std::string>& reads, const std::string& context) {
  std::set<std::string> whole(kOld.begin(), kOld.end());
  whole.insert(kNew.begin(), kNew.end());
  whole.insert("error 62");
  for (const std::string& r : reads) EXPECT_TRUE(whole.count(r)) << context << ": \"" << r << "\"";
}

TEST(QuotePair, AnIndexOfOtherQuotesEndsTheVisitSayingHowToMendIt) {
  vt::TempDir dir;
  InDir in(dir.path());
  vt::WriteFile("QUOTE.DAT", Lines(kNew));
  vt::WriteFile("QUOTE.PTR", quotedb::EncodeIndex(quotedb::BuildIndex(Lines(kOld))));
  std::vector<std::string> reads = DoorReadsAll();
  // Entry 0 still starts a line; the others point into the new lines.
  EXPECT_EQ(reads, (std::vector<std::string>{"The new first quote is long", "error 62", "error 62"}));
  EXPECT_EQ(vt::ReadFile("ORACLUM.ERR"),
            " ORACLUM Error! QUOTE.PTR does not fit QUOTE.DAT; run quoteview --rebuild\r\n"
            " ORACLUM Error! QUOTE.PTR does not fit QUOTE.DAT; run quoteview --rebuild\r\n");
  // Past the end is no fit either.
  vt::WriteFile("QUOTE.PTR", quotedb::EncodeIndex({0, 400, 500}));
  EXPECT_EQ(DoorReadsAll(), (std::vector<std::string>{"The new first quote is long", "error 62"}));
}

// Doors keep reading while the quotes are replaced again and again: a
// bounded number of imports, as many reads as they leave time for.
TEST(QuotePair, DoorsReadingWhileTheQuotesAreReplacedNeverMixThePair) {
  vt::TempDir dir;
  InDir in(dir.path());
  vt::WriteFile("old.txt", Lines(kOld));
  vt::WriteFile("new.txt", Lines(kNew));
  ASSERT_EQ(
      vt::RunCaptured({QUOTEVIEW_BIN, "--import", "--replace", "--dir", ".", "old.txt"}, dir.path()).exitCode,
      0);
  pid_t writer = fork();
  if (writer == 0) {
    for (int i = 0; i < 30; ++i) {
      const char* file = i % 2 ? "old.txt" : "new.txt";
      if (vt::RunCaptured({QUOTEVIEW_BIN, "--import", "--replace", "--dir", ".", file}).exitCode != 0)
        _exit(1);
    }
    _exit(0);
  }
  int reads = 0;
  std::set<std::string> seen;
  for (int status = 0; waitpid(writer, &status, WNOHANG) == 0; ++reads) {
    // The real clock: the door gives writers their tenth of a second.
    std::vector<std::string> all = DoorReadsAll(dos::SystemClock());
    ExpectNoCutQuote(all, "read " + std::to_string(reads));
    for (const std::string& r : all) EXPECT_NE(r, "error 62") << "the lock keeps pairs whole";
    seen.insert(all.begin(), all.end());
    if (HasFailure()) {
      waitpid(writer, nullptr, 0);
      break;
    }
  }
  EXPECT_GT(reads, 10);
  EXPECT_TRUE(seen.count(kOld[0]) && seen.count(kNew[0])) << "both generations were read";
}

struct Call {
  std::string name;
  int occurrence;  // of this system call in the run, from 1
  bool pairHeld;   // between the writer's hold of the pair and its release
};

// strace with leak checking off for the traced program: a sanitizer build
// cannot check leaks under ptrace, and keeps its other checks.
std::vector<std::string> Strace(std::initializer_list<std::string> options) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string settings = asan && *asan ? std::string(asan) + ":" : std::string();
  std::vector<std::string> argv = {"strace", "-E", "ASAN_OPTIONS=" + settings + "detect_leaks=0"};
  argv.insert(argv.end(), options);
  return argv;
}

// The system calls of one run of `argv`, from the first one whose line
// holds `from` on.
std::vector<Call> CallsOf(const std::vector<std::string>& argv, const std::string& from,
                          const std::string& trace) {
  std::vector<std::string> traced = Strace({"-qq", "-o", trace});
  traced.insert(traced.end(), argv.begin(), argv.end());
  vt::RunCaptured(traced);
  std::ifstream in(trace);
  std::map<std::string, int> counts;
  std::vector<Call> calls;
  bool on = false, held = false;
  std::regex call("^(\\w+)\\(");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    int n = ++counts[m[1]];
    on = on || line.find(from) != std::string::npos;
    bool pairByte = line.find("F_SETLK") != std::string::npos && line.find("l_start=1") != std::string::npos;
    if (pairByte) held = line.find("F_UNLCK") == std::string::npos;
    if (on) calls.push_back({m[1], n, held || pairByte});
  }
  return calls;
}

size_t Temporaries(const std::string& dir) {
  size_t n = 0;
  DIR* d = opendir(dir.c_str());
  while (dirent* e = readdir(d)) n += std::string(e->d_name).ends_with(".tmp");
  closedir(d);
  return n;
}

// The import killed at each of its system calls from the moment it holds
// the writers' lock: a door then reads no cut quote, and the next writer
// (an import that adds nothing) leaves a pair that fits and no temporary.
TEST(QuotePair, AnImportKilledAtAnySystemCallLeavesAPairTheNextWriterMends) {
  if (vt::RunCaptured({"strace", "-qq", "-o", "/dev/null", "true"}).exitCode != 0)
    GTEST_SKIP() << "strace cannot trace here (not installed, or ptrace refused)";
  vt::TempDir dir;
  InDir in(dir.path());
  vt::WriteFile("new.txt", Lines(kNew));
  vt::WriteFile("nothing.txt", "\n");
  auto oldPair = [&] {
    vt::WriteFile("QUOTE.DAT", Lines(kOld));
    vt::WriteFile("QUOTE.PTR", quotedb::EncodeIndex(quotedb::BuildIndex(Lines(kOld))));
  };
  oldPair();
  std::vector<std::string> import = {QUOTEVIEW_BIN, "--import", "--replace", "--dir", dir.path(), "new.txt"};
  std::vector<Call> calls = CallsOf(import, quotedb::kLockName, dir.File("trace"));
  ASSERT_GT(calls.size(), 20u);
  // Every call while the writer holds the pair (its renames); a sample of
  // the others, which all leave the old pair or all the new one.
  ASSERT_GT(std::count_if(calls.begin(), calls.end(), [](const Call& c) { return c.pairHeld; }), 5);
  int killed = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (!calls[i].pairHeld && i % 30 != 0 && i + 1 != calls.size()) continue;
    oldPair();
    const Call& c = calls[i];
    std::string at = c.name + " #" + std::to_string(c.occurrence);
    std::vector<std::string> argv =
        Strace({"-qq", "-o", "/dev/null", "-e", "trace=" + c.name, "-e",
                "inject=" + c.name + ":signal=SIGKILL:when=" + std::to_string(c.occurrence)});
    argv.insert(argv.end(), import.begin(), import.end());
    vt::CapturedRun run = vt::RunCaptured(argv);
    killed += run.exitCode != 0;
    std::string data = vt::ReadFile("QUOTE.DAT");
    EXPECT_TRUE(data == Lines(kOld) || data == Lines(kNew)) << at;
    ExpectNoCutQuote(DoorReadsAll(), "after a kill at " + at);
    vt::CapturedRun next = vt::RunCaptured({QUOTEVIEW_BIN, "--import", "--dir", dir.path(), "nothing.txt"});
    EXPECT_EQ(next.exitCode, 0) << at << ": " << next.err;
    EXPECT_EQ(vt::ReadFile("QUOTE.DAT"), data) << at;
    EXPECT_EQ(vt::ReadFile("QUOTE.PTR"), quotedb::EncodeIndex(quotedb::BuildIndex(data))) << at;
    EXPECT_EQ(Temporaries(dir.path()), 0u) << at;
    if (HasFailure()) break;
  }
  EXPECT_GT(killed, 15);
}

}  // namespace
}  // namespace door
