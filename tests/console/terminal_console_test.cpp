/*
 * Runs the console against a pseudo-terminal pair: the console is opened on the slave side, while
 * the test plays the terminal at the master side, typing bytes and collecting what was sent.
 * Drawing is judged by feeding those bytes to an emulated screen, and cleanup by comparing the
 * slave's modes with those saved beforehand. Endings that skip destructors happen in a forked
 * child, whose leftovers the parent inspects on the same pair. The last test needs no terminal and
 * checks the encoding taken from the locale.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "dos/signals.h"
#include "support/screen.h"

namespace console {
namespace {

class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    // A test that closes the master itself sets it to -1, so the same descriptor number is not
    // closed twice.
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  // What the terminal was sent, read until `end` shows up (or a guard of
  // some seconds against a hang).
  std::string ReadUntil(std::string_view end) {
    std::string got;
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The whole text so far is searched, since `end` may arrive split over two reads. Polling in
    // slices of 100 ms keeps the guard checked while the terminal is silent.
    while (got.find(end) == std::string::npos && std::chrono::steady_clock::now() < guard) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
    }
    return got;
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string NextKey(Console& c) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string key;
    while (key.empty() && std::chrono::steady_clock::now() < guard) {
      key = c.ReadKey();
      if (key.empty()) usleep(1000);
    }
    return key;
  }

  void ExpectModesAsBefore() {
    termios after{};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    EXPECT_EQ(after.c_oflag, before_.c_oflag);
    EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
};

TEST_F(PtyTest, DrawsInRawModeAndRestoresTheTerminal) {
  {
    auto c = OpenTerminal(slave_, slave_, Encoding::kUtf8);
    termios raw{};
    tcgetattr(slave_, &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    c->SetViewport(1, 23);
    c->ShowCursor(false);
    c->SetColor(14, 1);
    // The text is CP437: 0xC4 must come out as a line character and 0x1B as an arrow, not start an
    // escape sequence, so four cells are filled.
    c->PutText(2, 3, "\xc4Hi\x1b");
    c->GotoXY(10, 5);
  }
  ExpectModesAsBefore();
  vt::Screen screen(25, 80, nullptr);
  screen.Feed(ReadUntil("\x1b[?25h"));
  EXPECT_EQ(screen.Text(2, 3, 4), "─Hi←");
  EXPECT_EQ(screen.At(2, 3).fg, 14);
  EXPECT_EQ(screen.At(2, 3).bg, 1);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.Cursor().row, 10);
  EXPECT_EQ(screen.Cursor().col, 5);
}

TEST_F(PtyTest, ReadsKeysWithoutWaitingForThem) {
  auto c = OpenTerminal(slave_, slave_, Encoding::kUtf8);
  EXPECT_EQ(c->ReadKey(), "");
  Type("\x1bOPq\x03");
  // ESC O P is F1, reported as NUL and a semicolon; the length is given because a plain literal
  // would end at the NUL.
  EXPECT_EQ(NextKey(*c), std::string("\0;", 2));
  EXPECT_TRUE(c->KeyWaiting());
  EXPECT_EQ(c->ReadKey(), "q");
  EXPECT_EQ(NextKey(*c), "\x03");  // Ctrl-C is a key, not a signal
  // A lone ESC could be the start of a longer sequence, so NextKey keeps asking until it is given
  // out as a key of its own.
  Type("\x1b");
  EXPECT_EQ(NextKey(*c), "\x1b");
  EXPECT_EQ(c->ReadKey(), "");
}

TEST_F(PtyTest, TerminalThatWentAwayDoesNotHangTheProgram) {
  auto c = OpenTerminal(slave_, slave_, Encoding::kUtf8);
  close(master_);
  master_ = -1;
  for (int i = 0; i < 100; ++i) c->Write(std::string(100, 'x'));
  EXPECT_EQ(c->ReadKey(), "");
}

TEST_F(PtyTest, WritesOnItsOwnOpeningOfTheTerminalInOneWrite) {
  // The descriptor the program was given is the shell's too: the console
  // neither changes its flags nor needs it once opened.
  const int shared = dup(slave_);
  const int flags = fcntl(shared, F_GETFL);
  auto c = OpenTerminal(slave_, shared, Encoding::kUtf8);
  close(shared);
  c->Clear();
  c->GotoXY(2, 2);
  c->Write("mine");
  // `shared` was a duplicate of slave_, so both had the same status flags; a change made through
  // one would show here.
  EXPECT_EQ(fcntl(slave_, F_GETFL), flags);
  pollfd p{master_, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 50), 0);  // nothing before the flush
  c->Flush();
  vt::Screen screen(25, 80, nullptr);
  screen.Feed(ReadUntil("mine"));
  EXPECT_EQ(screen.Text(2, 2, 4), "mine");
}

TEST_F(PtyTest, RestoresTheTerminalWhenTheProgramEndsWithoutUnwinding) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Releasing the pointer means no destructor runs for this console, so restoring has to hang on
    // std::exit itself.
    Console* leaked = OpenTerminal(slave_, slave_, Encoding::kUtf8).release();
    leaked->ShowCursor(false);
    leaked->Write("bye");
    leaked->Flush();  // what reached the terminal is what is put back
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const std::string sent = ReadUntil("\x1b[?25h");
  // Resetting the scroll region homes the cursor, so its place is set again afterwards: row 1,
  // column 4, just behind the three letters.
  EXPECT_NE(sent.find("bye\x1b[0m\x1b[r\x1b[1;4H\x1b[?25h"), std::string::npos);
  ExpectModesAsBefore();
}

TEST_F(PtyTest, SecondTerminationSignalRestoresTheTerminalAtOnce) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dos::InstallTerminationHandlers();
    auto c = OpenTerminal(slave_, slave_, Encoding::kUtf8);
    c->SetViewport(1, 23);
    c->Write("\x1b[7;8Hx");
    c->Flush();
    raise(SIGTERM);
    raise(SIGTERM);
    _exit(0);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  const std::string sent = ReadUntil("\x1b[?25h");
  // The x was written in column 8, so the cursor is put back in column 9.
  EXPECT_NE(sent.find("\x1b[0m\x1b[r\x1b[7;9H\x1b[?25h"), std::string::npos);
  ExpectModesAsBefore();
}

TEST_F(PtyTest, NamedTerminalOpensAndAnythingElseGivesTheNullConsole) {
  {
    auto c = OpenTerminalPath(ttyname(slave_));
    c->Write("\x1b[3;3Hok");
  }
  vt::Screen screen(25, 80, nullptr);
  screen.Feed(ReadUntil("\x1b[?25h"));
  EXPECT_EQ(screen.Text(3, 3, 2), "ok");

  // One path opens but is no terminal, the other does not exist; both consoles still track the
  // cursor, so two letters from column 6 leave it at 8.
  for (const char* path : {"/dev/null", "/nonexistent/tty"}) {
    auto c = OpenTerminalPath(path);
    c->Write("\x1b[5;6Hab");
    EXPECT_EQ(c->Row(), 5) << path;
    EXPECT_EQ(c->Col(), 8) << path;
    EXPECT_FALSE(c->KeyWaiting());
    EXPECT_EQ(c->ReadKey(), "");
  }
}

}  // namespace
}  // namespace console

namespace console {
namespace {

TEST(LocaleEncodingTest, FollowsTheEnvironmentAndLeavesTheProgramLocale) {
  const char* old = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(LocaleEncoding(), Encoding::kUtf8);
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(LocaleEncoding(), Encoding::kCp437);
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  if (old)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

}  // namespace
}  // namespace console
