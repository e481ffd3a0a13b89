// The door started as hosts start it, with the caller on a socket pair for
// standard input and output: why a start fails goes to standard error (never
// to the caller), and --node fills the configuration's node tokens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "drop_visit.h"
#include "support/captured_run.h"
#include "support/temp_dir.h"

namespace {

// One run of the door; standard error a pipe of its own, or the caller's
// socket itself.
class Started {
 public:
  Started(const std::string& cwd, std::vector<std::string> words, bool errorOnTheLine,
          const std::string& callerSends = "") {
    int pair[2], errPipe[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_EQ(::pipe2(errPipe, O_CLOEXEC), 0);
    words.insert(words.begin(), ORACLUM_BIN);
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      ::dup2(pair[1], 0);
      ::dup2(pair[1], 1);
      ::dup2(errorOnTheLine ? pair[1] : errPipe[1], 2);
      ::unsetenv("ORACLUM_CONSOLE");
      if (::chdir(cwd.c_str()) != 0) ::_exit(126);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(pair[1]);
    ::close(errPipe[1]);
    caller_ = pair[0];
    err_ = errPipe[0];
    if (!callerSends.empty()) {
      EXPECT_GT(::write(caller_, callerSends.data(), callerSends.size()), 0);
    }
  }
  ~Started() {
    if (code_ < 0 && pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(caller_);
    ::close(err_);
  }
  // Reads both to their end, then the exit code (-1 after 30 s).
  int Finish() {
    bool ended = vt::ReadBothToEnd(caller_, caller, err_, err, 30);
    int status = 0;
    if (ended && ::waitpid(pid_, &status, 0) == pid_) code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return code_;
  }
  std::string caller, err;

 private:
  pid_t pid_ = -1;
  int caller_ = -1, err_ = -1;
  int code_ = -1;
};

struct Failure {
  const char* name;
  std::string config;              // door.cfg; "" for none
  std::vector<std::string> words;  // "@" is the folder
  std::string said;                // on standard error, "@" the folder
  const char* logged;              // nullptr: nothing is logged
};

std::string In(const std::string& dir, std::string s) {
  for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir);
  return s;
}

// Each started at once and finished in turn: the screens they would show
// take a few seconds each.
TEST(StartUp, FailuresSayWhyOnStandardErrorAndAreLogged) {
  // clang-format off
  const Failure kFailures[] = {
      {"MissingConfiguration", "", {"@/door.cfg"},
       "oraclum: cannot open configuration file @/door.cfg: No such file or directory\n", "#  53 "},
      {"UnknownLongOption", "", {"--frobnicate"},
       "oraclum: cannot open configuration file --frobnicate: No such file or directory\n", "#  53 "},
      {"ShortConfiguration", "@/node1/DOOR.SYS\r\nBoard\r\n", {"@/door.cfg"},
       "oraclum: configuration file @/door.cfg has 2 lines; it needs 4:", "#  62 "},
      {"MissingDropFile", "@/node1/DOOR.SYS\r\nBoard\r\nJane\r\nDoe\r\n", {"@/door.cfg"},
       "oraclum: cannot open drop file @/node1/DOOR.SYS: No such file or directory\n", "#  53 "},
      {"MissingNamedDropFile", "", {"@/node1/door32.sys", "--node=1"},
       "oraclum: cannot open drop file @/node1/door32.sys: No such file or directory\n", "#  53 "},
      {"BadDropFile", "", {"@/bad/DOOR.SYS"},
       "oraclum: cannot read drop file @/bad/DOOR.SYS: Illegal Function Call (error 5)\n", "#  5 "},
      {"BadNodeWord", "", {"@/door.cfg", "--node=x"},
       "oraclum: --node=x ignored: the node is a number from 1 to 32767\n"
       "oraclum: cannot open configuration file @/door.cfg: No such file or directory\n",
       "#  53 "},
      {"MistypedWords", "", {"@/door.cfg", "--nodes=3", "--bbs", "My Board"},
       "oraclum: --bbs ignored: write the name after '=', as --bbs=\"My Board\"\n"
       "oraclum: --nodes=3 ignored: not a word the door knows\n"
       "oraclum: cannot open configuration file @/door.cfg: No such file or directory\n",
       "#  53 "},
      {"UnknownCharset", "", {"@/node1/door32.sys", "--charset=latin1"},
       "oraclum: --charset=latin1: the caller's character set is cp437, utf8 or ascii\n", nullptr},
      {"DataIsNoDirectory", "", {"@/node1/door32.sys", "--data=@/bad/DOOR.SYS"},
       "oraclum: --data=@/bad/DOOR.SYS: not a directory\n", nullptr},
  };
  // clang-format on
  std::vector<std::unique_ptr<vt::TempDir>> dirs;
  std::vector<std::unique_ptr<Started>> runs;
  for (const auto& f : kFailures) {
    auto& dir = *dirs.emplace_back(std::make_unique<vt::TempDir>());
    vt::WriteQuoteFiles(dir.path(), {"q"});
    dir.Write("bad/DOOR.SYS", "CO\r\n");
    if (!f.config.empty()) dir.Write("door.cfg", In(dir.path(), f.config));
    std::vector<std::string> words;
    for (const auto& w : f.words) words.push_back(In(dir.path(), w));
    runs.push_back(std::make_unique<Started>(dir.path(), words, false));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(kFailures[i].name);
    EXPECT_EQ(runs[i]->Finish(), 0);
    EXPECT_EQ(runs[i]->err.rfind(In(dirs[i]->path(), kFailures[i].said), 0), 0u) << runs[i]->err;
    EXPECT_EQ(runs[i]->caller.find("oraclum:"), std::string::npos);
    if (!kFailures[i].logged) {
      EXPECT_FALSE(std::filesystem::exists(dirs[i]->File("LINTEX.ERR")));
      continue;
    }
    std::string log = vt::ReadFile(dirs[i]->File("LINTEX.ERR"));
    EXPECT_NE(log.find(kFailures[i].logged), std::string::npos) << log;
  }
}

TEST(StartUp, NothingOnStandardErrorWhenItIsTheCallersLine) {
  vt::TempDir dir;
  Started run(dir.path(), {dir.File("door.cfg"), "--node=x"}, true);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.caller.find("oraclum"), std::string::npos) << run.caller;
  EXPECT_NE(vt::ReadFile(dir.File("LINTEX.ERR")).find("#  53 "), std::string::npos);
}

// One configuration for every node: --node fills the node tokens the
// environment leaves empty, and the caller on the socket pair is served.
TEST(StartUp, NodeWordFillsTheNodeTokens) {
  for (const char* token : {"%PCBNODE%", "%WCNODEID%"}) {
    SCOPED_TRACE(token);
    std::string door32 = "2\n-1\n38400\nHost BBS\n7\nDana Whitfield\nNightOwl\n30\n45\n1\n7\n";
    visit::DropVisit v("door32.sys", "");
    v.dir.Write("node7/door32.sys", door32);
    v.dir.Write("door.cfg", v.dir.path() + "/node" + token + "/door32.sys\r\nTest Board\r\nJane\r\nDoe\r\n");
    Started run(v.dir.path(), {v.dir.File("door.cfg"), "--node=7"}, false, "k");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_NE(run.caller.find("Test Board"), std::string::npos) << run.caller;
    EXPECT_NE(run.caller.find("A caller's quote."), std::string::npos) << run.caller;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(visit::MinutesLeft(linefiles::FileLines(v.dir.File("node7/door32.sys")).at(8), 45));
  }
}

// --data names where the quote files and the logs are; the paths on the
// command line keep meaning what they meant, here from another directory.
TEST(StartUp, DataDirectoryHoldsTheQuoteFilesAndTheLogs) {
  vt::TempDir dir;
  std::string data = dir.path() + "/data";
  std::filesystem::create_directory(data);
  vt::WriteQuoteFiles(data, {"A quote from the data directory."});
  dir.Write("node1/door32.sys", "2\n-1\n38400\nHost\n7\nDana Whitfield\nNightOwl\n30\n45\n1\n1\n");
  Started run(dir.path() + "/node1", {"door32.sys", "--data=" + data}, false, "k");
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_NE(run.caller.find("A quote from the data directory."), std::string::npos) << run.caller;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(visit::MinutesLeft(linefiles::FileLines(dir.File("node1/door32.sys")).at(8), 45));
}

// The most likely mistake, a door run in a directory that is not the
// door's: shown and logged as ever, and said with the file, the directory
// and the cause.
TEST(StartUp, MissingQuoteFileIsSaidWithItsDirectory) {
  struct {
    const char* name;
    const char* file;
    const char* cause;
  } cases[] = {{"NoPointerFile", "QUOTE.PTR", "No such file or directory"},
               {"DataFileIsADirectory", "QUOTE.DAT", "Is a directory"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vt::TempDir dir;
    vt::WriteQuoteFiles(dir.path(), {"q"});
    std::filesystem::remove(dir.File(c.file));
    if (std::string(c.file) == "QUOTE.DAT") std::filesystem::create_directory(dir.File(c.file));
    std::string drop =
        dir.Write("node1/door32.sys", "2\n-1\n38400\nHost\n7\nDana Whitfield\nNightOwl\n30\n45\n1\n1\n");
    Started run("/", {drop, "--data=" + dir.path()}, false, "k");
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.err, "oraclum: cannot open quote file " + std::string(c.file) + " in " + dir.path() + ": " +
                           c.cause + "\n");
    EXPECT_NE(vt::ReadFile(dir.File("ORACLUM.ERR")).find(std::string(c.file) + " file is missing."),
              std::string::npos);
  }
}

}  // namespace
