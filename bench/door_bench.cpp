// Times the door's quote run in a pseudo-terminal, from the start of the
// program to the footer on the screen, on a small and a huge quote database.
// The door's cost must not grow with the database, and its start must cost
// no more than a bare C++ program that prints one line (bench/bare, the
// cost of starting any process here). Beside them, run in turn with them: the
// same line from a static program, and fortune on the same quotes when it is
// installed. Then, when strace is installed, the door's system calls, and its
// memory and page faults at the footer. Every program is timed from a copy,
// as an install leaves it (see Installed).
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/pty_program.h"
#include "support/temp_dir.h"
#include "system_calls.h"

namespace {

constexpr const char* kFooter = "By Brindlewick Software";
// One start can take twice as long as the next: the median of 100 still
// moved the ratio of two of them by some 4 % from one run of the bench to
// the next for the same build; 300 halve that, for some six seconds more.
constexpr int kDefaultRuns = 300;
constexpr int kFewestRuns = 31;
constexpr double kMedianLimitMs = 5.0;
constexpr double kRatioLimit = 1.1;      // 1M quotes against 100
constexpr double kBareRatioLimit = 1.0;  // 1M quotes against the bare program
constexpr int kLocalCallsLimit = 60;     // up to the footer
constexpr int kRemoteCallsLimit = 90;    // a whole remote visit
constexpr int kWriteBackFsyncs = 2;      // the drop file's and its folder's
constexpr long kPeakKibLimit = 2048;
constexpr double kFooterTimeout = 10;
constexpr double kExitTimeout = 20;

// The programs as an install leaves them: each copied whole, in one write,
// into a folder of the bench's own. The linker's own output sits in the page
// cache in small pieces that a copied file, or one read from the disk, does
// not; that alone made the freshly linked door start some 5 % slower than
// the same bytes installed. The bare program is copied the same way.
struct Installed {
  vt::TempDir dir;
  std::string door = Copy(ORACLUM_BIN), bare = Copy(BARE_BIN),
              hello = *STATIC_HELLO_BIN ? Copy(STATIC_HELLO_BIN) : std::string();

  std::string Copy(const std::string& from) const {
    std::string to = dir.File(from.substr(from.rfind('/') + 1));
    vt::WriteFile(to, vt::ReadFile(from));
    if (::chmod(to.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + to + " a program");
    return to;
  }
};

const Installed& Programs() {
  static const Installed installed;
  return installed;
}

constexpr const char* kWords[] = {"the",    "wise",      "fool",     "knows", "that",  "every",   "road",
                                  "ends",   "somewhere", "patience", "is",    "a",     "tree",    "with",
                                  "bitter", "roots",     "but",      "sweet", "fruit", "tomorrow"};

// Quotes of 20 to 200 characters, some with an author line.
std::vector<std::string> MakeQuotes(int count) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> length(20, 200), word(0, std::size(kWords) - 1), author(0, 3);
  std::vector<std::string> quotes;
  quotes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string quote;
    size_t target = static_cast<size_t>(length(random));
    while (quote.size() < target) quote += std::string(quote.empty() ? "" : " ") + kWords[word(random)];
    if (author(random) == 0) quote += "|  - Anonymous";
    quotes.push_back(std::move(quote));
  }
  return quotes;
}

struct Database {
  int quotes;
  vt::TempDir dir;
  std::vector<double> millis;
};

void Fill(Database& db) {
  vt::WriteQuoteFiles(db.dir.path(), MakeQuotes(db.quotes));
  malloc_trim(0);  // a small process forks faster
}

// One quote run; the key sent after the footer ends the closing pause.
// Unless `waitForExit`, the door is killed right away to keep the bench fast.
double TimeRun(const Database& db, bool waitForExit) {
  auto start = std::chrono::steady_clock::now();
  vt::PtyProgram door(vt::RunOptions{.argv = {Programs().door, "LOCAL"}, .cwd = db.dir.path()});
  if (!door.WaitForText(kFooter, kFooterTimeout))
    throw std::runtime_error("no footer within 10 s; the screen was:\n" + door.Screen());
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  door.Send("x");
  if (waitForExit) {
    int code = door.WaitExit(kExitTimeout);
    if (code != 0)
      throw std::runtime_error("the door did not end with code 0 after a key (got " + std::to_string(code) +
                               "); the screen was:\n" + door.Screen());
  }
  return elapsed.count();
}

constexpr const char* kBareLine = "one line from a bare program";
constexpr const char* kStaticLine = "one line from a static program";
constexpr const char* kFortune = "/usr/games/fortune";
constexpr const char* kStrfile = "/usr/bin/strfile";

// Start to `text` on the screen, or to the exit when text is empty.
double TimeProgram(const std::vector<std::string>& argv, const std::string& text) {
  auto start = std::chrono::steady_clock::now();
  vt::PtyProgram program(vt::RunOptions{.argv = argv});
  if (text.empty()) {
    if (program.WaitExit(kExitTimeout) != 0) throw std::runtime_error(argv[0] + " failed");
  } else if (!program.WaitForText(text, kFooterTimeout)) {
    throw std::runtime_error(argv[0] + " did not print its line");
  }
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count();
}

// The quotes as fortune keeps them: separated by lines of "%", indexed by
// strfile. Empty when fortune is not installed.
std::string FortuneCorpus(const vt::TempDir& dir, const std::vector<std::string>& quotes) {
  if (::access(kFortune, X_OK) != 0 || ::access(kStrfile, X_OK) != 0) return {};
  std::string path = dir.File("quotes");
  {
    std::ofstream out(path);
    for (const auto& q : quotes) out << q << "\n%\n";
  }
  vt::PtyProgram strfile(vt::RunOptions{.argv = {kStrfile, "-s", path}});
  if (strfile.WaitExit(kExitTimeout) != 0) return {};
  return path;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Print(const char* what, const std::vector<double>& millis) {
  auto [low, high] = std::minmax_element(millis.begin(), millis.end());
  std::printf("  %-26s median %6.2f ms  (min %.2f, max %.2f)\n", what, Median(millis), *low, *high);
}

// Peak memory and page faults of a running process, from /proc.
struct ProcessUse {
  long peakKib = -1;
  long minorFaults = -1, majorFaults = -1;
};

ProcessUse UseOf(int pid) {
  ProcessUse use;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) use.peakKib = std::atol(line.c_str() + 6);
  }
  std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is the 3rd, minflt the 10th, majflt the 12th.
  size_t close = stat.rfind(')');
  if (close != std::string::npos) {
    std::vector<long> fields;
    size_t at = close + 2;
    while (at < stat.size()) {
      size_t end = stat.find(' ', at);
      fields.push_back(std::atol(stat.substr(at, end - at).c_str()));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (fields.size() > 9) {
      use.minorFaults = fields[7];
      use.majorFaults = fields[9];
    }
  }
  return use;
}

// The door at its footer on the huge database: still running in its pause.
ProcessUse DoorUse(const Database& db) {
  vt::PtyProgram door(vt::RunOptions{.argv = {Programs().door, "LOCAL"}, .cwd = db.dir.path()});
  if (!door.WaitForText(kFooter, kFooterTimeout)) throw std::runtime_error("no footer for the memory count");
  ProcessUse use = UseOf(door.Pid());
  door.Send("x");
  door.WaitExit(kExitTimeout);
  return use;
}

// A caller's visit on the door's standard input and output, DOOR.SYS with
// the local display on and no sysop's screen named.
struct RemoteVisit {
  vt::TempDir dir;
  std::string dropPath;
  RemoteVisit() {
    vt::WriteQuoteFiles(dir.path(), {"A caller's quote.|  - Anon"});
    std::vector<std::string> l(52, "0");
    l[0] = "COM1:";
    l[1] = l[4] = "38400";
    l[5] = "Y";
    l[9] = "Dana Whitfield";
    l[16] = "11/05/24";
    l[18] = "45";
    l[19] = "GR";
    l[43] = "21:47";
    std::string bytes;
    for (const auto& line : l) bytes += line + "\r\n";
    dropPath = dir.Write("node1/DOOR.SYS", bytes);
    dir.Write("door.cfg", dropPath + "\r\nTest Board\r\nJane\r\nDoe\r\n");
  }
};

struct Calls {
  bool counted = false;
  std::string whyNot = "strace not installed";
  int localToFooter = 0, bareWhole = 0, remoteWhole = 0, remoteFsyncs = 0;
};

void TraceEach(const Database& db, Calls& c) {
  auto footerThenKey = [](vt::PtyProgram& p) {
    if (!p.WaitForText(kFooter, kFooterTimeout))
      throw std::runtime_error("no footer under strace:\n" + p.Screen());
    p.Send("x");
    if (p.WaitExit(kExitTimeout) != 0) throw std::runtime_error("the door under strace did not end with 0");
  };
  c.localToFooter = bench::CallsUpTo(
      bench::TraceCalls({.argv = {Programs().door, "LOCAL"}, .cwd = db.dir.path()}, footerThenKey), kFooter);
  c.bareWhole = static_cast<int>(bench::TraceCalls({.argv = {Programs().bare}}, [](vt::PtyProgram& p) {
                                   p.WaitExit(kExitTimeout);
                                 }).size());
  RemoteVisit visit;
  auto remote = bench::TraceCalls(
      {.argv = {Programs().door, visit.dir.File("door.cfg")}, .cwd = visit.dir.path()}, footerThenKey);
  c.remoteWhole = static_cast<int>(remote.size());
  c.remoteFsyncs = bench::CallsOf(remote, "fsync");
}

Calls CountCalls(const Database& db) {
  Calls c;
  if (!bench::CanTrace()) return c;
  try {
    TraceEach(db, c);
    c.counted = true;
  } catch (const std::runtime_error& e) {
    c.whyNot = std::string("strace could not count them (") + e.what() + ")";  // no ptrace here, for one
  }
  return c;
}

int Run(int runs) {
  Database small{100, {}, {}};
  Database large{1000000, {}, {}};
  Fill(small);
  Fill(large);
  vt::TempDir fortuneDir;
  std::string corpus = FortuneCorpus(fortuneDir, MakeQuotes(small.quotes));
  bool staticHello = !Programs().hello.empty() && ::access(Programs().hello.c_str(), X_OK) == 0;

  // One full run each, untimed: warms the caches and checks that a key ends the door.
  TimeRun(small, true);
  TimeRun(large, true);
  std::vector<double> bare, hello, fortune;
  std::mt19937 order(99);
  for (int i = 0; i < runs; ++i) {
    // Interleaved, in a new order each round, so that drift in the machine's
    // load, and what the program before leaves behind (fortune's longer run,
    // for one), hit every program alike.
    std::vector<std::function<void()>> round = {
        [&] { small.millis.push_back(TimeRun(small, false)); },
        [&] { large.millis.push_back(TimeRun(large, false)); },
        [&] { bare.push_back(TimeProgram({Programs().bare}, kBareLine)); },
    };
    if (staticHello) round.push_back([&] { hello.push_back(TimeProgram({Programs().hello}, kStaticLine)); });
    if (!corpus.empty()) round.push_back([&] { fortune.push_back(TimeProgram({kFortune, corpus}, "")); });
    std::shuffle(round.begin(), round.end(), order);
    for (auto& run : round) run();
  }

  std::printf(
      "oraclum_bench: start to footer (LOCAL), %d interleaved runs each (door killed after the footer)\n",
      runs);
  Print("door,     100 quotes:", small.millis);
  Print("door, 1,000,000 quotes:", large.millis);
  Print("bare C++ program:", bare);
  if (staticHello)
    Print("static C++ program:", hello);
  else
    std::printf("  static C++ program: no static C library here, not compared\n");
  if (!corpus.empty())
    Print("fortune (100 quotes):", fortune);
  else
    std::printf("  fortune: not installed, not compared\n");

  double largeMedian = Median(large.millis);
  double ratio = largeMedian / Median(small.millis);
  double bareRatio = largeMedian / Median(bare);
  std::printf("  1M/100 %.2f (limit %.2f); 1M/bare %.2f (limit %.2f)", ratio, kRatioLimit, bareRatio,
              kBareRatioLimit);
  if (staticHello) std::printf("; 1M/static %.2f", largeMedian / Median(hello));
  if (!corpus.empty()) std::printf("; 1M/fortune %.2f", largeMedian / Median(fortune));
  std::printf("\n");

  ProcessUse use = DoorUse(large);
  std::printf(
      "  door at the footer, 1M quotes: peak memory %ld KiB (limit %ld), page faults %ld minor, %ld major\n",
      use.peakKib, kPeakKibLimit, use.minorFaults, use.majorFaults);
  Calls calls = CountCalls(large);
  if (calls.counted) {
    std::printf(
        "  system calls: LOCAL to the footer %d (limit %d; the bare program's whole run %d); "
        "a remote visit's whole run %d (limit %d) with %d fsync (%d expected)\n",
        calls.localToFooter, kLocalCallsLimit, calls.bareWhole, calls.remoteWhole, kRemoteCallsLimit,
        calls.remoteFsyncs, kWriteBackFsyncs);
  } else {
    std::printf("  system calls: %s, not counted\n", calls.whyNot.c_str());
  }

  std::vector<std::string> failures;
  char line[160];
  if (largeMedian >= kMedianLimitMs) {
    std::snprintf(line, sizeof line, "1M median %.2f ms is not under %.2f ms", largeMedian, kMedianLimitMs);
    failures.push_back(line);
  }
  if (ratio > kRatioLimit) {
    std::snprintf(line, sizeof line, "1M/100 ratio %.2f is above %.2f", ratio, kRatioLimit);
    failures.push_back(line);
  }
  if (bareRatio > kBareRatioLimit) {
    std::snprintf(line, sizeof line, "1M/bare ratio %.2f is above %.2f", bareRatio, kBareRatioLimit);
    failures.push_back(line);
  }
  if (use.peakKib > kPeakKibLimit) {
    std::snprintf(line, sizeof line, "peak memory %ld KiB is above %ld KiB", use.peakKib, kPeakKibLimit);
    failures.push_back(line);
  }
  if (calls.counted && calls.localToFooter > kLocalCallsLimit) {
    std::snprintf(line, sizeof line, "%d system calls to the footer, more than %d", calls.localToFooter,
                  kLocalCallsLimit);
    failures.push_back(line);
  }
  if (calls.counted && calls.remoteWhole > kRemoteCallsLimit) {
    std::snprintf(line, sizeof line, "%d system calls in a remote visit, more than %d", calls.remoteWhole,
                  kRemoteCallsLimit);
    failures.push_back(line);
  }
  if (calls.counted && calls.remoteFsyncs != kWriteBackFsyncs) {
    std::snprintf(line, sizeof line, "%d fsync in a remote visit, not %d", calls.remoteFsyncs,
                  kWriteBackFsyncs);
    failures.push_back(line);
  }
  if (failures.empty()) {
    std::printf("PASS\n");
    return 0;
  }
  for (const auto& f : failures) std::printf("FAIL: %s\n", f.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  if (argc == 3 && std::string(argv[1]) == "--runs")
    runs = std::max(kFewestRuns, std::atoi(argv[2]));
  else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--runs N] (N at least %d)\n", argv[0], kFewestRuns);
    return 2;
  }
  try {
    return Run(runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oraclum_bench: %s\n", e.what());
    return 2;
  }
}
