// A remote visit whose sysop screen no one sees (no console named) does no
// less for the caller and the BBS than one shown on a sysop's terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "drop_visit.h"
#include "support/pty_program.h"
#include "support/screen.h"

namespace {

// DOOR.SYS of an ANSI caller with the local display on.
std::string DoorSys() {
  std::vector<std::string> l(52, "0");
  l[0] = "COM1:";
  l[1] = l[4] = "38400";
  l[5] = "Y";
  l[9] = "Dana Whitfield";
  l[16] = "11/05/24";
  l[18] = "45";
  l[19] = "GR";
  l[32] = "X";
  l[33] = "Y";
  l[43] = "21:47";
  return visit::Joined(l);
}

// A second terminal for the sysop's screen, read while the door runs.
class SysopTerminal {
 public:
  SysopTerminal() {
    if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        // Once asked to stop, only what is already there is read.
        bool stopping = stop_;
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, stopping ? 0 : 20) <= 0) {
          if (stopping) break;
          continue;
        }
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) break;
        got_.append(buf, static_cast<size_t>(n));
      }
    });
  }
  ~SysopTerminal() {
    Stop();
    ::close(master_);
    ::close(slave_);
  }
  std::string Path() const { return ::ttyname(slave_); }
  // Everything the door showed there, once it has ended.
  std::string Shown() {
    Stop();
    return got_;
  }

 private:
  void Stop() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::string got_;
  std::thread reader_;
};

struct Outcome {
  std::string callerSaw;
  std::vector<std::string> dropFile;
  std::string quoteLog;  // ORACLUM.ERR, "" when none was written
  bool errorLog = false;
  std::string sysopSaw;
};

Outcome Visit(bool quoteFileMissing, bool withConsole) {
  visit::DropVisit v("DOOR.SYS", DoorSys());
  if (quoteFileMissing) std::filesystem::remove(v.dir.File("QUOTE.DAT"));
  SysopTerminal sysop;
  vt::RunOptions o{.argv = {ORACLUM_BIN, v.dir.File("door.cfg")}, .cwd = v.dir.path()};
  if (withConsole) o.env["ORACLUM_CONSOLE"] = sysop.Path();
  Outcome out;
  {
    vt::PtyProgram door(o);
    std::string logPath = v.dir.File("ORACLUM.ERR");
    // The closing pause has begun once the quote or the missing file's log is there.
    EXPECT_TRUE(door.WaitUntil([&] {
      return quoteFileMissing ? std::filesystem::exists(logPath)
                              : door.Screen().find("Brindlewick") != std::string::npos;
    })) << door.Screen();
    door.Send("k");
    EXPECT_EQ(door.WaitExit(10), 0);
    out.callerSaw = door.Output();
  }
  out.dropFile = v.DropLines();
  if (std::filesystem::exists(v.dir.File("ORACLUM.ERR")))
    out.quoteLog = vt::ReadFile(v.dir.File("ORACLUM.ERR"));
  out.errorLog = std::filesystem::exists(v.dir.File("LINTEX.ERR"));
  out.sysopSaw = sysop.Shown();
  return out;
}

TEST(UnseenConsole, TheCallerTheDropFileAndTheLogsAreTheSameAsWithASysopScreen) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "QUOTE.DAT missing" : "a quote shown");
    Outcome unseen = Visit(missing, false);
    Outcome seen = Visit(missing, true);
    EXPECT_EQ(unseen.callerSaw, seen.callerSaw);
    ASSERT_EQ(unseen.dropFile.size(), 52u);
    ASSERT_EQ(seen.dropFile.size(), 52u);
    for (size_t i = 0; i < 52; ++i) {
      // The minutes left may differ by one when a minute turned in between.
      if (i == 18) {
        EXPECT_TRUE(visit::MinutesLeft(unseen.dropFile[i], 45)) << unseen.dropFile[i];
        EXPECT_TRUE(visit::MinutesLeft(seen.dropFile[i], 45)) << seen.dropFile[i];
      } else {
        EXPECT_EQ(unseen.dropFile[i], seen.dropFile[i]) << "line " << i + 1;
      }
    }
    EXPECT_EQ(unseen.quoteLog, seen.quoteLog);
    EXPECT_EQ(unseen.quoteLog.empty(), !missing);
    EXPECT_FALSE(unseen.errorLog);
    EXPECT_FALSE(seen.errorLog);
    EXPECT_EQ(unseen.sysopSaw, "");

    // The sysop's screen still has its bar, one row up once the door left the
    // cursor below it.
    vt::Screen screen(25, 80, nullptr);
    screen.Feed(seen.sysopSaw);
    EXPECT_EQ(screen.Text(23, 1, 24), "0 (38400) Dana Whitfield") << screen.Dump();
    EXPECT_NE(screen.Row(23).find("Quote Of The Dayv1.0"), std::string::npos) << screen.Dump();
    EXPECT_NE(screen.Row(24).find("HOME=Help"), std::string::npos) << screen.Dump();
  }
}

}  // namespace
