// Times the index rebuild (quoteview --rebuild, and /D0 /P) against a plain
// memchr index builder (this program run with --plain-index) on the same
// QUOTE.DAT of a million lines, and takes the rebuild's peak memory; then
// imports every file of Debian's fortunes package (or a fortune corpus made
// here when it is absent) and reports entries per second and peak memory;
// then imports 100 MB of UTF-8 text into a QUOTE.DAT of a million quotes,
// against iconv converting the same text to CP437. Everything runs without
// a terminal, stdout to /dev/null, alternately.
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
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// POSIX leaves this declaration to the program; Spawn passes it on so that children get the same
// environment.
extern char** environ;

namespace {

constexpr long kDefaultLines = 1000000;
constexpr int kDefaultRuns = 7;
constexpr double kRatioLimit = 1.25;
// In KiB, the unit in which Linux reports ru_maxrss.
constexpr long kPeakLimitKb = 8 * 1024;
constexpr double kImportLimitMs = 200;
constexpr long kTextBytes = 100 * 1000 * 1000;
constexpr long kPresentQuotes = 1000000;
constexpr double kIconvRatioLimit = 1.5;
constexpr long kTextPeakLimitKb = 32 * 1024;
constexpr const char* kFortuneDir = "/usr/share/games/fortunes";

// clang-format off
constexpr const char* kWords[] = {
    "the", "wise", "fool", "knows", "that",   "every", "road", "ends",  "somewhere", "patience",
    "is",  "a",    "tree", "with",  "bitter", "roots", "but",  "sweet", "fruit",     "tomorrow"};
// clang-format on

// About 100 bytes a line, CR LF ended, some with an author part.
void WriteDatabase(const std::string& path, long lines) {
  std::ofstream out(path, std::ios::binary);
  // A fixed seed, so that each run of the bench measures the same data.
  std::mt19937 random(4321);
  std::uniform_int_distribution<int> length(40, 160), word(0, std::size(kWords) - 1), author(0, 3);
  std::string line;
  for (long i = 0; i < lines; ++i) {
    line.clear();
    // The target is a floor: words are added until it is reached, so a line of 39 characters with
    // a target of 40 can still take " somewhere" and end at 49.
    size_t target = static_cast<size_t>(length(random));
    while (line.size() < target) line += std::string(line.empty() ? "" : " ") + kWords[word(random)];
    if (author(random) == 0) line += "|  - Anonymous";
    line += "\r\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  // A stream that has failed stays failed, so this one check also covers the writes in the loop.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

// The status is the raw one from wait4, to be read with WIFEXITED and WEXITSTATUS; Spawn does not
// judge it.
struct Run {
  double millis;
  long peakKb;
  int status;
};

// Runs one command to its end and measures it. It throws when the command cannot be started or
// waited for; a bad exit code is left to the caller. The args must hold at least the program's
// name, which is looked up in PATH when it has no slash, as with "sh".
Run Spawn(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which outlive the call.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The clock starts after the argument list is built, so only the start, the run and the wait are
  // timed.
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  // The error comes back as the return value; errno is not the place to look.
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage for this child, where getrusage for all children would keep the largest
  // peak of any earlier run. A signal can interrupt the wait, which is then taken up again.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::runtime_error("cannot wait for " + args[0]);
  }
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), usage.ru_maxrss, status};
}

// Takes a copy, so the caller's order stays. The list must not be empty, which main ensures by
// asking for at least one run. Seven values give the fourth, an even number the mean of the middle
// two.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The plain builder: entry 0, then the offset after every LF, written to a
// temporary that is flushed to disk and renamed over QUOTE.PTR, as durable as
// the viewer's own rebuild.
int PlainIndex(const char* dataPath, const char* pointerPath) {
  int in = open(dataPath, O_RDONLY);
  std::string temp = std::string(pointerPath) + ".plain";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) return 1;
  static char buffer[64 * 1024];
  // Starts with the four zero bytes of entry 0, the offset of the first line.
  std::vector<unsigned char> entries(4, 0);
  int64_t base = 0;
  // base is the file offset of the buffer's first byte, so a line feed is found rightly whichever
  // piece it falls in. A file of "ab", CR LF, "cd", CR LF gives the entries 0, 4 and 8: one more
  // than it has lines.
  for (ssize_t n; (n = read(in, buffer, sizeof buffer)) > 0; base += n) {
    for (const char* p = buffer;
         (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(buffer + n - p))));) {
      ++p;
      // Entries are 32 bits wide, so the data file must stay below 4 GiB.
      uint32_t offset = static_cast<uint32_t>(base + (p - buffer));
      // Lowest byte first, whatever the machine's own order: offset 300 is stored as 44, 1, 0, 0.
      for (int i = 0; i < 4; ++i) entries.push_back(static_cast<unsigned char>(offset >> (8 * i)));
      // Written out at 64 KiB, or 16,384 entries, which keeps the memory small however long the
      // file is. The check comes after a whole entry, so none is split between two writes.
      if (entries.size() >= sizeof buffer) {
        if (write(out, entries.data(), entries.size()) < 0) return 1;
        entries.clear();
      }
    }
  }
  // The data must be on the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (write(out, entries.data(), entries.size()) < 0 || fsync(out) != 0 || close(out) != 0) return 1;
  close(in);
  if (rename(temp.c_str(), pointerPath) != 0) return 1;
  std::string dir = std::filesystem::path(pointerPath).parent_path();
  // The rename is a change to the folder, so the folder needs an fsync of its own. A bare file
  // name has an empty parent, which stands for the current folder.
  int dirFd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  fsync(dirFd);
  close(dirFd);
  return 0;
}

// Compared in small pieces: a child's peak memory counts from the parent's
// (the spawn shares its memory until the exec), so the parent stays small.
bool SameFiles(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  char bx[4096], by[4096];
  for (;;) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    // The last piece is usually short, so only the bytes read are compared. Unequal counts mean
    // that one file ended before the other.
    if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<size_t>(x.gcount())) != 0) return false;
    if (x.gcount() == 0) return true;
  }
}

// Returns whether the limits were met, but throws when a rebuild fails or its index differs from
// the plain one, since the times would then mean nothing. self is the path of this program, run
// again as the plain builder.
bool RebuildBench(long lines, int runs, const std::string& self) {
  vt::TempDir dir;
  std::string data = dir.File("QUOTE.DAT");
  std::printf("quoteview rebuild: writing %ld lines...\n", lines);
  WriteDatabase(data, lines);
  uint64_t dataSize = std::filesystem::file_size(data);
  // Beside the program, so that /P finds the files; an index exists so the
  // start-up count does not rebuild first.
  std::string program = dir.File("quoteview");
  std::filesystem::create_symlink(QUOTEVIEW_BIN, program);
  // Four zero bytes are an index with entry 0 alone.
  vt::WriteFile(dir.File("QUOTE.PTR"), std::string(4, '\0'));

  std::vector<std::string> scripted = {QUOTEVIEW_BIN, "--rebuild", "--dir", dir.path()};
  std::vector<std::string> forced = {program, "/D0", "/P"};
  std::vector<std::string> plain = {self, "--plain-index", data, dir.File("PLAIN.PTR")};
  Spawn(plain);  // the file into the page cache for all
  std::vector<double> scriptedMs, forcedMs, plainMs;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    // The commands take turns within each round, so that a change in the machine's load touches
    // all of them.
    for (auto* command : {&scripted, &forced}) {
      Run r = Spawn(*command);
      if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
        throw std::runtime_error((*command)[1] + " did not end with exit code 0");
      (command == &scripted ? scriptedMs : forcedMs).push_back(r.millis);
      // The worst peak of any run of either form, not a median; the plain builder's is not taken.
      peakKb = std::max(peakKb, r.peakKb);
    }
    plainMs.push_back(Spawn(plain).millis);
  }
  // Both forms write the same QUOTE.PTR, so this checks the file as the last round left it.
  uint64_t pointerSize = std::filesystem::file_size(dir.File("QUOTE.PTR"));
  // One entry for each line and one for the end: 1,000,000 lines make 4,000,004 bytes.
  if (pointerSize != static_cast<uint64_t>(lines + 1) * 4 ||
      !SameFiles(dir.File("QUOTE.PTR"), dir.File("PLAIN.PTR")))
    throw std::runtime_error("QUOTE.PTR is not the plain builder's index");

  // The slower form has to meet the limit: medians of 50 and 60 ms against 48 ms give 1.25, which
  // still passes.
  double ratio = std::max(Median(scriptedMs), Median(forcedMs)) / Median(plainMs);
  std::printf("  QUOTE.DAT %.1f MB, %ld lines, %d runs each\n", static_cast<double>(dataSize) / 1e6, lines,
              runs);
  std::printf("  quoteview --rebuild  median %7.1f ms\n", Median(scriptedMs));
  std::printf("  quoteview /D0 /P     median %7.1f ms, peak memory %ld KB\n", Median(forcedMs), peakKb);
  std::printf("  plain memchr index   median %7.1f ms\n", Median(plainMs));
  std::printf("  ratio %.2f (limit %.2f), peak %s %ld KB\n", ratio, kRatioLimit,
              peakKb < kPeakLimitKb ? "under" : "NOT under", kPeakLimitKb);
  bool ok = ratio <= kRatioLimit && peakKb < kPeakLimitKb;
  std::printf("quoteview rebuild: %s\n", ok ? "PASS" : "FAIL");
  return ok;
}

// The package's text files (each has its strfile index beside it).
std::vector<std::string> FortuneFiles() {
  std::vector<std::string> files;
  // With an error code a missing folder yields an empty range instead of an exception, and the
  // empty list tells ImportBench to make its own corpus.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(kFortuneDir, error)) {
    std::string path = entry.path();
    // is_regular_file follows links, so links are ruled out separately; otherwise one text could
    // be imported under two names.
    if (entry.is_symlink() || !entry.is_regular_file() || path.ends_with(".dat")) continue;
    if (std::filesystem::exists(path + ".dat")) files.push_back(path);
  }
  // A folder is listed in no set order; sorting gives each run the same command line.
  std::sort(files.begin(), files.end());
  return files;
}

// About the package's size: 15,000 entries in 40 files, 2.5 MB, with
// attributions, blank lines inside entries, overstrike and some UTF-8.
std::vector<std::string> MakeCorpus(const vt::TempDir& dir) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> lines(1, 6), words(6, 13), word(0, std::size(kWords) - 1), kind(0, 9);
  std::vector<std::string> files;
  for (int f = 0; f < 40; ++f) {
    std::string text;
    // 40 files of 380 entries make 15,200.
    for (int e = 0; e < 380; ++e) {
      int count = lines(random);
      for (int l = 0; l < count; ++l) {
        for (int w = words(random); w > 0; --w) text += std::string(kWords[word(random)]) + " ";
        int k = kind(random);
        if (k == 0) text += "\xE2\x80\x9Cquoted\xE2\x80\x9D caf\xC3\xA9 ";
        if (k == 1) text += "_\bb_\bo_\bl_\bd ";
        // Overstrike as on a printing terminal: underscore, backspace, letter.
        if (k == 2 && l + 1 < count) text += "\n";
        // With the line feed added just above for kind 2, this one makes a blank line. That is
        // done only before a further line of the entry, so the blank stays inside it.
        text += "\n";
      }
      if (kind(random) < 5) text += "\t\t-- Someone Wise, \"A Book\"\n";
      text += "%\n";
    }
    files.push_back(dir.Write("corpus" + std::to_string(f), text));
  }
  return files;
}

bool ImportBench(int runs) {
  vt::TempDir dir;
  std::vector<std::string> files = FortuneFiles();
  bool real = !files.empty();
  if (!real) files = MakeCorpus(dir);
  uint64_t bytes = 0;
  for (const std::string& f : files) bytes += std::filesystem::file_size(f);
  // Every run imports into the same folder; the entry count below is one import's only if
  // --replace drops what the run before left.
  std::vector<std::string> import = {QUOTEVIEW_BIN, "--import", "--replace", "--dir", dir.path()};
  import.insert(import.end(), files.begin(), files.end());
  std::vector<double> ms;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    Run r = Spawn(import);
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
      throw std::runtime_error("quoteview --import did not end with exit code 0");
    ms.push_back(r.millis);
    peakKb = std::max(peakKb, r.peakKb);
  }
  // The index has one offset more than there are entries: 60,804 bytes are 15,201 offsets, so
  // 15,200 entries.
  uint64_t entries = std::filesystem::file_size(dir.File("QUOTE.PTR")) / 4 - 1;
  double median = Median(ms);
  std::printf("quoteview import: %s, %zu files, %.1f MB\n",
              real ? kFortuneDir : "a fortune corpus made here (no fortunes package)", files.size(),
              static_cast<double>(bytes) / 1e6);
  std::printf("  %llu entries in %.1f ms median of %d: %.0f entries/s, peak memory %ld KB\n",
              static_cast<unsigned long long>(entries), median, runs,
              static_cast<double>(entries) / (median / 1000), peakKb);
  // The time limit is in plain milliseconds, with no other program to compare against, so it
  // depends on the machine.
  bool ok = median < kImportLimitMs && peakKb < kPeakLimitKb;
  std::printf("  limits: %.0f ms, %ld KB\nquoteview import: %s\n", kImportLimitMs, kPeakLimitKb,
              ok ? "PASS" : "FAIL");
  return ok;
}

// A sysop's text file: one quote a line, most of it ASCII, some accented
// words, curly quotes and ellipses, and an attribution on one line in eight.
void WriteText(const std::string& path, long bytes) {
  // more draws 0 to 7, so the list and that range must change together. A hex escape swallows any
  // hex digits after it: a word going on with a letter from a to f there needs its string split.
  static const char* const kMore[] = {"caf\xC3\xA9",
                                      "na\xC3\xAFve",
                                      "r\xC3\xA9sum\xC3\xA9",
                                      "Z\xC3\xBCrich",
                                      "\xE2\x80\x9Cquoted\xE2\x80\x9D",
                                      "it\xE2\x80\x99s",
                                      "well\xE2\x80\xA6",
                                      "se\xC3\xB1or"};
  std::ofstream out(path, std::ios::binary);
  std::mt19937 random(99);
  std::uniform_int_distribution<int> length(8, 30), word(0, std::size(kWords) - 1), more(0, 7), kind(0, 7);
  std::string line;
  // Stops after the line that reaches the size, so the file can be longer than asked by part of a
  // line.
  for (long written = 0, i = 0; written < bytes; ++i) {
    line.clear();
    for (int w = length(random); w > 0; --w) {
      line += kind(random) == 0 ? kMore[more(random)] : kWords[word(random)];
      line += ' ';
    }
    // The running number makes each line different from all the others.
    line += std::to_string(i) + ".";
    if (kind(random) == 0) line += " \xE2\x80\x94 Someone Wise";
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    written += static_cast<long>(line.size());
  }
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

bool TextImportBench(int runs) {
  vt::TempDir dir;
  std::string text = dir.File("quotes.txt"), present = dir.File("PRESENT.DAT");
  std::printf("quoteview import of text: writing %ld MB of UTF-8 and %ld quotes...\n", kTextBytes / 1000000,
              kPresentQuotes);
  WriteText(text, kTextBytes);
  WriteDatabase(present, kPresentQuotes);
  std::vector<std::string> import = {QUOTEVIEW_BIN, "--import", "--dir", dir.path(), text};
  // The argument after the script becomes $0, so the path needs no quoting inside it. exec puts
  // iconv in the shell's place, leaving no shell waiting beside it.
  std::vector<std::string> iconv = {"sh", "-c", "exec iconv -f UTF-8 -t CP437//TRANSLIT \"$0\" >/dev/null",
                                    text};
  std::vector<double> importMs, iconvMs;
  long peakKb = 0;
  for (int i = 0; i < runs; ++i) {
    // This import runs without --replace, so each round starts from a fresh copy of the million
    // quotes. The copying is outside the time that Spawn takes.
    std::filesystem::copy_file(present, dir.File("QUOTE.DAT"),
                               std::filesystem::copy_options::overwrite_existing);
    Run r = Spawn(import);
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0)
      throw std::runtime_error("quoteview --import did not end with exit code 0");
    importMs.push_back(r.millis);
    peakKb = std::max(peakKb, r.peakKb);
    iconvMs.push_back(Spawn(iconv).millis);
  }
  double ratio = Median(importMs) / Median(iconvMs);
  std::printf("  quoteview --import   median %7.1f ms, peak memory %ld KB\n", Median(importMs), peakKb);
  std::printf("  iconv to CP437       median %7.1f ms\n", Median(iconvMs));
  bool ok = ratio <= kIconvRatioLimit && peakKb < kTextPeakLimitKb;
  std::printf("  ratio %.2f (limit %.2f), peak %s %ld KB\nquoteview import of text: %s\n", ratio,
              kIconvRatioLimit, peakKb < kTextPeakLimitKb ? "under" : "NOT under", kTextPeakLimitKb,
              ok ? "PASS" : "FAIL");
  return ok;
}

}  // namespace

// Usage: quoteview_bench [--only=rebuild|import|text] [lines [runs]]
int main(int argc, char** argv) {
  // The child's mode comes before all other arguments, which would otherwise be read as a line
  // count and a number of runs.
  if (argc == 4 && std::string(argv[1]) == "--plain-index") return PlainIndex(argv[2], argv[3]);
  try {
    std::string only;
    if (argc > 1 && std::string(argv[1]).starts_with("--only=")) {
      only = argv[1] + 7;
      // Drops the option, so that the line count and runs are at argv[1] and argv[2] with or
      // without it.
      --argc;
      ++argv;
    }
    auto wanted = [&only](const char* part) { return only.empty() || only == part; };
    long lines = argc > 1 ? std::atol(argv[1]) : kDefaultLines;
    int runs = argc > 2 ? std::atoi(argv[2]) : kDefaultRuns;
    // A full path, so that the program can be run again however it was started.
    std::string self = std::filesystem::canonical("/proc/self/exe");
    // A part not asked for counts as passed. Each result has its own variable, so a missed limit
    // does not keep the later parts from running; an exception does.
    bool rebuild = !wanted("rebuild") || RebuildBench(std::max(lines, 1L), std::max(runs, 1), self);
    bool import = !wanted("import") || ImportBench(std::max(runs, 1));
    // This part is held to 1 to 5 runs: the default of 7 becomes 5.
    bool text = !wanted("text") || TextImportBench(std::max(std::min(runs, 5), 1));
    // Exit code 1 is a missed limit; 2, below, a bench that could not be carried out.
    return rebuild && import && text ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quoteview_bench: %s\n", e.what());
    return 2;
  }
}
