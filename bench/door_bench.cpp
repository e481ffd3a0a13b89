// Times the door's quote run in a pseudo-terminal, from the start of the
// program to the footer on the screen, on a small and a huge quote database.
// The door's cost must not grow with the database. Beside it, for scale: a
// bare C++ program that prints one line (bench/bare, the cost of starting
// any process here) and fortune on the same quotes, when it is
// installed.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/pty_program.h"
#include "support/temp_dir.h"

namespace {

constexpr const char* kFooter = "By Brindlewick Software";
constexpr int kDefaultRuns = 100;  // fewer make the ratio of two medians noisy
constexpr double kMedianLimitMs = 5.0;
constexpr double kRatioLimit = 1.2;
constexpr double kFooterTimeout = 10;
constexpr double kExitTimeout = 20;

constexpr const char* kWords[] = {"the", "wise", "fool", "knows", "that", "every", "road",
                                  "ends", "somewhere", "patience", "is", "a", "tree", "with",
                                  "bitter", "roots", "but", "sweet", "fruit", "tomorrow"};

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
  vt::PtyProgram door(vt::RunOptions{.argv = {ORACLUM_BIN, "LOCAL"}, .cwd = db.dir.path()});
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

void Print(const Database& db) {
  auto [low, high] = std::minmax_element(db.millis.begin(), db.millis.end());
  std::printf("  %7d quotes: median %6.2f ms  (min %.2f, max %.2f)\n", db.quotes, Median(db.millis), *low,
              *high);
}

// The door's start beside a bare program's and fortune's, on the small
// database's quotes.
void CompareStarts(const Database& small, int runs) {
  vt::TempDir dir;
  std::string corpus = FortuneCorpus(dir, MakeQuotes(small.quotes));
  std::vector<double> bare, fortune;
  for (int i = 0; i < runs; ++i) {
    bare.push_back(TimeProgram({BARE_BIN}, kBareLine));
    if (!corpus.empty()) fortune.push_back(TimeProgram({kFortune, corpus}, ""));
  }
  double door = Median(small.millis);
  std::printf("  start of any process: bare C++ program median %6.2f ms; door/bare %.2f (aim: at most 1.20)\n",
              Median(bare), door / Median(bare));
  if (corpus.empty()) {
    std::printf("  fortune: not installed, not compared\n");
  } else {
    std::printf("  fortune on the same %d quotes: median %6.2f ms; door/fortune %.2f\n", small.quotes,
                Median(fortune), door / Median(fortune));
  }
}

int Run(int runs) {
  Database small{100, {}, {}};
  Database large{1000000, {}, {}};
  Fill(small);
  Fill(large);

  // One full run each, untimed: warms the caches and checks that a key ends the door.
  TimeRun(small, true);
  TimeRun(large, true);
  for (int i = 0; i < runs; ++i) {
    // Interleaved, in alternating order, so that drift in the machine's load hits both alike.
    Database& first = i % 2 ? large : small;
    Database& second = i % 2 ? small : large;
    first.millis.push_back(TimeRun(first, false));
    second.millis.push_back(TimeRun(second, false));
  }

  std::printf("oraclum_bench: start to footer, %d runs each (door killed after the footer)\n", runs);
  Print(small);
  Print(large);
  CompareStarts(small, runs);
  double largeMedian = Median(large.millis);
  double ratio = largeMedian / Median(small.millis);
  std::printf("  ratio %.2f (limit %.2f), 1M median limit %.2f ms\n", ratio, kRatioLimit, kMedianLimitMs);
  bool fast = largeMedian < kMedianLimitMs;
  bool flat = ratio <= kRatioLimit;
  if (fast && flat) {
    std::printf("PASS\n");
    return 0;
  }
  if (!fast) std::printf("FAIL: 1M median %.2f ms is not under %.2f ms\n", largeMedian, kMedianLimitMs);
  if (!flat) std::printf("FAIL: 1M/100 ratio %.2f is above %.2f\n", ratio, kRatioLimit);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  if (argc == 3 && std::string(argv[1]) == "--runs") runs = std::max(1, std::atoi(argv[2]));
  else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--runs N]\n", argv[0]);
    return 2;
  }
  try {
    return Run(runs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "oraclum_bench: %s\n", e.what());
    return 2;
  }
}
