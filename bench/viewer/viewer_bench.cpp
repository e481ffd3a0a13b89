// Times the forced index rebuild (quoteview /D0 /P) against `wc -l` on the
// same QUOTE.DAT of a million lines, and takes the rebuild's peak memory.
// Both run without a terminal, stdout to /dev/null, alternately.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace {

constexpr long kDefaultLines = 1000000;
constexpr int kDefaultRuns = 7;
constexpr double kRatioLimit = 2.0;
constexpr long kPeakLimitKb = 8 * 1024;

constexpr const char* kWords[] = {
    "the", "wise", "fool", "knows", "that",   "every", "road", "ends",  "somewhere", "patience",
    "is",  "a",    "tree", "with",  "bitter", "roots", "but",  "sweet", "fruit",     "tomorrow"};

// About 100 bytes a line, CR LF ended, some with an author part.
void WriteDatabase(const std::string& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(4321);
  std::uniform_int_distribution<int> length(40, 160), word(0, std::size(kWords) - 1), author(0, 3);
  std::string line;
  for (long i = 0; i < lines; ++i) {
    line.clear();
    size_t target = static_cast<size_t>(length(random));
    while (line.size() < target)
      line += std::string(line.empty() ? "" : " ") + kWords[word(random)];
    if (author(random) == 0) line += "|  - Anonymous";
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

struct Run {
  double millis;
  long peakKb;
  int status;
};

Run Spawn(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + args[0]);
  }
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), usage.ru_maxrss, status};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int Bench(long lines, int runs) {
  vt::TempDir dir;
  std::string data = dir.File("QUOTE.DAT");
  std::printf("quoteview rebuild: writing %ld lines...\n", lines);
  WriteDatabase(data, lines);
  uint64_t dataSize = std::filesystem::file_size(data);
  // Beside the program, so that it finds the files; an index exists so the
  // start-up count does not rebuild first.
  std::string program = dir.File("quoteview");
  std::filesystem::create_symlink(QUOTEVIEW_BIN, program);
  vt::WriteFile(dir.File("QUOTE.PTR"), std::string(4, '\0'));

  std::vector<std::string> rebuild = {program, "/D0", "/P"};
  std::vector<std::string> count = {"wc", "-l", data};
  Spawn(count);  // the file into the page cache for both
  std::vector<double> rebuildMs, countMs;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    Run r = Spawn(rebuild);
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
      throw std::runtime_error("quoteview /D0 /P did not end with exit code 0");
    rebuildMs.push_back(r.millis);
    peakKb = std::max(peakKb, r.peakKb);
    countMs.push_back(Spawn(count).millis);
  }
  uint64_t pointerSize = std::filesystem::file_size(dir.File("QUOTE.PTR"));
  if (pointerSize != static_cast<uint64_t>(lines + 1) * 4)
    throw std::runtime_error("QUOTE.PTR has " + std::to_string(pointerSize) + " bytes");

  double ratio = Median(rebuildMs) / Median(countMs);
  std::printf("  QUOTE.DAT %.1f MB, %ld lines, %d runs each\n", dataSize / 1e6, lines, runs);
  std::printf("  quoteview /D0 /P  median %7.1f ms, peak memory %ld KB\n", Median(rebuildMs),
              peakKb);
  std::printf("  wc -l             median %7.1f ms\n", Median(countMs));
  std::printf("  ratio %.2f (limit %.1f), peak %s %ld KB\n", ratio, kRatioLimit,
              peakKb < kPeakLimitKb ? "under" : "NOT under", kPeakLimitKb);
  bool ok = ratio <= kRatioLimit && peakKb < kPeakLimitKb;
  std::printf("quoteview rebuild: %s\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}

}  // namespace

// Usage: quoteview_bench [lines [runs]]
int main(int argc, char** argv) {
  try {
    long lines = argc > 1 ? std::atol(argv[1]) : kDefaultLines;
    int runs = argc > 2 ? std::atoi(argv[2]) : kDefaultRuns;
    return Bench(std::max(lines, 1L), std::max(runs, 1));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quoteview_bench: %s\n", e.what());
    return 2;
  }
}
