// oraclum --check: the set-up a start would meet, each fault named, and
// nothing changed on disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>

#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the door with --check on a folder made for each case and compares its report, its exit code
// and the state of the disk. DoorDir builds a set-up that works, and Check runs the door there.
// The first test expects the full report and exit code 0; the second spoils one thing per table
// row and expects exit code 1 and the row's finding. Both take a Snapshot just before the run and
// another after it, so set-up and spoiling must be finished before the first.
const char kDoor32[] =
    "2\r\n-1\r\n38400\r\nHost\r\n7\r\nDana Whitfield\r\nNightOwl\r\n30\r\n45\r\n1\r\n1\r\n";

// A door directory that would serve a visit: the quote files, a
// configuration naming node1's door32.sys through %PCBNODE%.
struct DoorDir {
  vt::TempDir dir;
  DoorDir() {
    vt::WriteQuoteFiles(dir.path(), {"First quote.", "Second quote."});
    dir.Write("node1/door32.sys", kDoor32);
    // The token stays in the file as text. With --node=1 the path becomes node1/door32.sys, the
    // file written above; without a node the check reports that it has no value.
    dir.Write("door.cfg", dir.path() + "/node%PCBNODE%/door32.sys\r\nMy Board\r\nJane\r\nDoe\r\n");
  }
  // Each "@" in a word becomes the folder's path, so a table can name files in a folder that does
  // not exist yet. `words` is a copy and may be edited.
  vt::CapturedRun Check(std::vector<std::string> words, const std::map<std::string, std::string>& env = {}) {
    for (auto& w : words) {
      // The search starts over after each replacement, so a folder path that itself held an "@"
      // would keep this loop from ending.
      for (size_t at; (at = w.find('@')) != std::string::npos;) w.replace(at, 1, dir.path());
    }
    // Added after the expansion, so an "@" in the program's own path is left alone.
    words.insert(words.begin(), {ORACLUM_BIN, "--check"});
    return vt::RunCaptured(words, dir.path(), env, 10);
  }
};

// Every file under the directory with its bytes, mode and modification time.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    // The nanoseconds let a rewrite with the same bytes show as a change.
    std::string entry = std::to_string(st.st_mode) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
    // Only regular files are read: opening a FIFO that has no writer would block the test.
    if (e.is_regular_file()) entry += " " + vt::ReadFile(e.path());
    files[e.path()] = entry;
  }
  return files;
}

TEST(StartCheck, GoodSetUpIsReadyAndNothingChanges) {
  DoorDir d;
  auto before = Snapshot(d.dir.path());
  auto run = d.Check({"@/door.cfg", "--node=1"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  // The report is compared whole, so a change in wording or order on the door's side must be made
  // here too. The 2 quotes are those DoorDir writes, and the caller and the 45 minutes come from
  // kDoor32.
  EXPECT_EQ(run.out, "configuration: " + d.dir.File("door.cfg") + " names the drop file " +
                         d.dir.File("node1/door32.sys") +
                         "\n"
                         "drop file: " +
                         d.dir.File("node1/door32.sys") +
                         " (DOOR32.SYS), caller Dana Whitfield, 45 minutes left, ANSI\n"
                         "write-back: " +
                         d.dir.File("node1/door32.sys") +
                         "\n"
                         "line: standard input and output (no other line named or found)\n"
                         "quote files: 2 quotes in " +
                         d.dir.path() +
                         "\n"
                         "logs: LINTEX.ERR and ORACLUM.ERR in " +
                         d.dir.path() +
                         "\n"
                         "ready\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Snapshot(d.dir.path()), before);
}

struct Broken {
  const char* name;
  // Runs on a fresh, working DoorDir; rows whose fault lies in the words or the environment leave
  // it empty.
  std::function<void(vt::TempDir&)> spoil;
  std::vector<std::string> words;  // "@" the directory
  // Matched as a substring: a text without a closing "\n" gives only the beginning of the line,
  // for messages whose tail is not checked.
  std::string finding;             // a line of the output, "@" the directory
  // The default lets rows that need no environment leave this out.
  std::map<std::string, std::string> env = {};
};

TEST(StartCheck, EachBrokenSetUpIsNamed) {
  // These two build a `spoil` function from a file name. The returned lambda copies the pointer,
  // which is sound for string literals, as they last as long as the program.
  auto remove = [](const char* name) { return [=](vt::TempDir& d) { fs::remove(d.File(name)); }; };
  auto fifo = [](const char* name) {
    return [=](vt::TempDir& d) {
      // mkfifo fails when the name exists, so the regular file has to go first.
      fs::remove(d.File(name));
      ::mkfifo(d.File(name).c_str(), 0644);
    };
  };
  // clang-format off
  const Broken kBroken[] = {
      {"NoConfiguration", remove("door.cfg"), {"@/door.cfg"},
       "problem: configuration file @/door.cfg: No such file or directory, File not found (error 53)\n"},
      {"ConfigurationIsAFifo", fifo("door.cfg"), {"@/door.cfg", "--node=1"},
       "problem: configuration file @/door.cfg: not a regular file, Path/File access error (error 75)\n"},
      {"ShortConfiguration", [](vt::TempDir& d) { d.Write("door.cfg", "/bbs/door32.sys\r\nB\r\n"); },
       {"@/door.cfg"}, "problem: configuration file @/door.cfg has fewer than 4 lines: "},
      {"NoNode", [](vt::TempDir&) {}, {"@/door.cfg"},
       "problem: %PCBNODE% has no value: give --node=N or set PCBNODE\n"},
      {"NotADropFile", [](vt::TempDir& d) { d.Write("door.cfg", "/bbs/CHAIN.TXT\r\nB\r\nJ\r\nD\r\n"); },
       {"@/door.cfg"}, "problem: not a drop file the door reads: /bbs/CHAIN.TXT\n"},
      {"FaultyDropFile", [](vt::TempDir& d) { d.Write("node1/DOOR.SYS", "CO\r\n"); }, {"@/node1/DOOR.SYS"},
       "problem: cannot read drop file @/node1/DOOR.SYS: Illegal Function Call (error 5 "},
      {"DropFileIsAFifo", fifo("node1/door32.sys"), {"@/node1/door32.sys"},
       "problem: cannot read drop file @/node1/door32.sys: Path/File access error (error 75 "},
      {"NoQuoteIndex", remove("QUOTE.PTR"), {"@/node1/door32.sys"},
       "problem: cannot open quote file QUOTE.PTR in @: No such file or directory\n"},
      {"QuoteFileIsAFifo", fifo("QUOTE.DAT"), {"@/node1/door32.sys"},
       "problem: cannot read the quote files in @: Path/File access error (error 75)\n"},
      {"QuotesAddedWithoutARebuild",
       [](vt::TempDir& d) { d.Write("QUOTE.DAT", vt::ReadFile(d.File("QUOTE.DAT")) + "Third quote.\r\n"); },
       {"@/node1/door32.sys"}, "problem: QUOTE.PTR does not fit QUOTE.DAT: run quoteview /P in @\n"},
      {"DataIsNoDirectory", [](vt::TempDir&) {}, {"@/node1/door32.sys", "--data=@/door.cfg"},
       "problem: --data=@/door.cfg: not a directory\n"},
      {"UnknownCharset", [](vt::TempDir&) {}, {"@/node1/door32.sys", "--charset=latin1"},
       "problem: --charset=latin1: the caller's character set is cp437, utf8 or ascii\n"},
      {"SocketNotOpen", [](vt::TempDir&) {}, {"@/node1/door32.sys"},
       "problem: line: the socket on descriptor 9 (DOOR_SOCKET_FD): descriptor 9 is not an open socket\n",
       {{"DOOR_SOCKET_FD", "9"}}},
  };
  // clang-format on
  for (const auto& b : kBroken) {
    SCOPED_TRACE(b.name);
    // A new folder for each row keeps one row's damage out of the next.
    DoorDir d;
    b.spoil(d.dir);
    // Taken after the spoiling, so only what the check itself does can make the snapshots differ.
    auto before = Snapshot(d.dir.path());
    auto run = d.Check(b.words, b.env);
    EXPECT_EQ(run.exitCode, 1);
    std::string finding = b.finding;
    // The finding gets the same "@" expansion as the words, now that the folder's path is known.
    for (size_t at; (at = finding.find('@')) != std::string::npos;) finding.replace(at, 1, d.dir.path());
    EXPECT_NE(run.out.find(finding), std::string::npos) << run.out;
    // The leading space matters: a finding that opens its line with "problem:" does not satisfy
    // this, so the word must also occur after a space.
    EXPECT_NE(run.out.find(" problem"), std::string::npos) << run.out;
    EXPECT_EQ(Snapshot(d.dir.path()), before);
  }
}

}  // namespace
