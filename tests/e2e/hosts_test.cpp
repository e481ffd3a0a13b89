// Each Linux BBS host's entry for the door, run the way that host runs it:
// its command line (through the shell where the host uses one), its drop
// file with the name, line ends and line 2 it writes, and its way of handing
// the caller over. The entries are those the README and oraclum(1) give.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "drop_visit.h"
#include "support/loopback_port.h"
#include "support/pty_program.h"
#include "support/read_until.h"
#include "support/temp_dir.h"

namespace {

enum Handover {
  kTerminal,        // the caller relayed to a pseudo-terminal on standard input and output
  kTerminalSocket,  // the same, with the caller's socket left open in the door as descriptor 3
  kPort,            // the door connects to the host's relay on 127.0.0.1:@port
  kTelnetSocket,    // the caller's raw telnet connection handed over as descriptor 3
};

struct Host {
  const char* name;
  const char* drop;  // where the host writes it, under the board's folder
  std::function<std::string()> bytes;
  std::vector<std::string> argv;  // @door the program, @dir the door's folder, @drop, @port
  Handover how;
  const char* board;  // as the farewell names it
  size_t timeLine;    // the minutes left in the write-back, from 1
  int minutes;
  const std::string* wrapper = nullptr;  // the script a host that passes no arguments runs as @dir/run
  bool inBoardFolder = false;            // the host starts the line in its own folder, not the door's
  bool stdinNull = false;                // standard input /dev/null, not the terminal
};

void PrintTo(const Host& h, std::ostream* os) { *os << h.name; }

std::string Replaced(std::string s, const std::map<std::string, std::string>& tokens) {
  for (const auto& [token, value] : tokens) {
    for (size_t at; (at = s.find(token)) != std::string::npos;) s.replace(at, token.size(), value);
  }
  return s;
}

std::function<std::string()> SampleOf(const char* rel, std::map<size_t, std::string> lines = {}) {
  return [=] {
    std::string bytes = visit::Sample(rel);
    std::string end = bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    auto l = linefiles::LinesOf(bytes);
    for (const auto& [i, text] : lines) l.at(i - 1) = text;
    return visit::Joined(l, end);
  };
}

std::string Door32(const std::string& handle, const std::string& software, const std::string& time,
                   const std::string& end, const std::string& commType = "2") {
  return visit::Joined(
      {commType, handle, "38400", software, "7", "Dana Whitfield", "NightOwl", "30", time, "1", "1"}, end);
}

// WWIV 5.9 on Linux: comm type 0 (local) for every caller, its socket on
// line 2, the seconds left on line 9, LF line ends.
std::string WwivDoor32() { return Door32("3", "WWIV 5.9", "2700", "\n", "0"); }
// Its DOOR.SYS beside it: LF line ends, line 1 COM1.
std::string WwivDoorSys() {
  auto l =
      linefiles::LinesOf(visit::Sample("DOOR.SYS/synchronet-remote-telnet-node3-native-52line.DOOR.SYS"));
  l.at(0) = "COM1";
  return visit::Joined(l, "\n");
}

// The kit's scripts, set up as their comments tell: the board's paths in
// their first lines, the door as installed.
std::string KitScript(const char* name, std::map<std::string, std::string> edits) {
  edits["@ORACLUM_BIN@"] = "@door";
  return Replaced(vt::ReadFile(std::string(SOURCE_DIR) + "/examples/hosts/" + name + ".in"), edits);
}
const std::string kMagickaStdio = KitScript("magicka-door", {{"=/home/magicka", "=@bbs"}});
const std::string kMagickaSocket =
    KitScript("magicka-door",
              {{"=/home/magicka", "=@bbs"}, {"--bbs=\"$board\"\n", "--bbs=\"$board\" /SOCKET:\"$2\"\n"}});
const std::string kTalisman = KitScript("talisman-door", {{"=/home/bbs/temp", "=@bbs/temp"}});

// clang-format off
const Host kHosts[] = {
    {"EnigmaStdio", "drop/node1/door32.sys", SampleOf("DOOR32.SYS/enigma-node1-user.door32.sys"),
     {"@door", "@drop", "--bbs=Xibalba Underground"}, kTerminal, "Xibalba Underground", 9, 546},
    {"EnigmaSocket", "drop/node1/door32.sys", SampleOf("DOOR32.SYS/enigma-node1-user.door32.sys"),
     {"@door", "@drop", "/TCP:@port"}, kPort, "the BBS", 9, 546},
    // Standard I/O with DOOR.SYS: its line 1 names the caller's port. The
    // command line has quotes, so Synchronet runs it through the shell.
    {"SynchronetStandard", "node1/DOOR.SYS",
     SampleOf("DOOR.SYS/synchronet-remote-telnet-node3-native-52line.DOOR.SYS"),
     {"/bin/sh", "-c", "@door @drop --bbs=\"Vortex Lantern\""}, kTerminal, "Vortex Lantern", 19, 51},
    {"SynchronetSocket", "node1/DOOR32.SYS",
     SampleOf("DOOR32.SYS/synchronet-remote-telnet-node3-native.DOOR32.SYS", {{2, "3"}}),
     {"@door", "@drop", "/SOCKET:3"}, kTelnetSocket, "the BBS", 9, 51},
    {"Mystic", "temp1/door32.sys", [] { return Door32("0", "Mystic 1.12", "45", "\n"); },
     {"/bin/sh", "-c", "cd @dir && @door @drop --bbs=\"My Board\""}, kTerminal, "My Board", 9, 45},
    // WWIV runs the chain through bash in its own folder: Exec Mode STDIO
    // (a pseudo-terminal, the socket still open), SOCK_PORT (standard input
    // /dev/null, %Z the port) and none (the raw telnet socket as %H).
    {"WwivStdio", "e/1/temp/door32.sys", WwivDoor32,
     {"/bin/bash", "-c", "cd @dir && @door @drop /STDIO --bbs=\"My Board\""}, kTerminalSocket,
     "My Board", 9, 2700, nullptr, true},
    {"WwivStdioDoorSys", "e/1/temp/DOOR.SYS", WwivDoorSys,
     {"/bin/bash", "-c", "cd @dir && @door @drop --bbs=\"My Board\""}, kTerminalSocket, "My Board",
     19, 51, nullptr, true},
    {"WwivSockPort", "e/1/temp/door32.sys", WwivDoor32,
     {"/bin/bash", "-c", "cd @dir && @door @drop /TCP:@port --bbs=\"My Board\""}, kPort, "My Board", 9,
     2700, nullptr, true, true},
    {"WwivSocket", "e/1/temp/door32.sys", WwivDoor32,
     {"/bin/bash", "-c", "cd @dir && @door @drop /SOCKET:3 --bbs=\"My Board\""}, kTelnetSocket,
     "My Board", 9, 2700, nullptr, true},
    {"MagickaStdio", "node1/door32.sys", [] { return Door32("3", "Magicka 0.14", "45", "\r\n"); },
     {"@dir/run", "1", "3"}, kTerminalSocket, "My Board", 9, 45, &kMagickaStdio},
    {"MagickaSocket", "node1/door32.sys", [] { return Door32("3", "Magicka 0.14", "45", "\r\n"); },
     {"/bin/sh", "-c", "@dir/run 1 3"}, kTelnetSocket, "My Board", 9, 45, &kMagickaSocket},
    {"Talisman", "temp/1/door32.sys", [] { return Door32("3", "Talisman v0.4", "45", "\r\n"); },
     {"@dir/run", "1"}, kTerminalSocket, "My Board", 9, 45, &kTalisman},
};
// clang-format on

class HostEntry : public testing::TestWithParam<Host> {};

TEST_P(HostEntry, CallerIsServedAndTheDropFileGoesBack) {
  const Host& h = GetParam();
  vt::TempDir board;
  std::string dir = std::filesystem::path(board.Write("door/LINTEX.ERR", "")).parent_path();
  vt::WriteQuoteFiles(dir, {"A caller's quote.|  - Anon"});
  std::string drop = board.Write(h.drop, h.bytes());
  vt::LoopbackPort relay;  // the host's port, or its telnet server
  std::map<std::string, std::string> tokens = {{"@door", ORACLUM_BIN},
                                               {"@dir", dir},
                                               {"@drop", drop},
                                               {"@bbs", board.path()},
                                               {"@port", std::to_string(relay.port)}};
  if (h.wrapper) {
    std::string run = board.Write("door/run", Replaced(*h.wrapper, tokens));
    ::chmod(run.c_str(), 0755);
  }
  vt::RunOptions o{.argv = {},
                   .cwd = h.inBoardFolder ? board.path() : dir,
                   .stdinIsPty = h.how != kTelnetSocket && !h.stdinNull};
  for (const auto& a : h.argv) o.argv.push_back(Replaced(a, tokens));
  int caller = -1, hostSide = -1;
  if (h.how == kTerminalSocket || h.how == kTelnetSocket) {
    caller = relay.Connect();
    int accepted = relay.Accept();
    hostSide = ::fcntl(accepted, F_DUPFD_CLOEXEC, 100);
    ::close(accepted);
    o.passFd = hostSide;
  }
  vt::PtyProgram door(o);
  std::string got;
  if (h.how == kPort) caller = relay.Accept();
  if (h.how == kTerminal || h.how == kTerminalSocket) {
    ASSERT_TRUE(door.WaitForText("A caller's quote.")) << door.Screen();
    door.Send("k");
    EXPECT_TRUE(door.WaitForText(std::string("Please wait while ") + h.board + " reloads.", 5))
        << door.Screen();
  } else {
    ASSERT_GE(caller, 0) << "the door did not connect";
    ASSERT_TRUE(vt::ReadUntil(caller, got, "A caller's quote.")) << got;
    ASSERT_EQ(::write(caller, "k", 1), 1);
    EXPECT_TRUE(vt::ReadUntil(caller, got, "reloads.")) << got;
    EXPECT_NE(got.find(h.board), std::string::npos) << got;
    EXPECT_EQ(door.Output().find("caller's quote"), std::string::npos);  // nothing on the terminal
  }
  EXPECT_EQ(door.WaitExit(10), 0);
  if (h.how == kTerminalSocket) {
    // The host's relay alone reads and writes the caller's socket.
    pollfd p{caller, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the door wrote to the socket";
  }
  auto back = linefiles::FileLines(drop);
  ASSERT_GE(back.size(), h.timeLine);
  EXPECT_TRUE(visit::MinutesLeft(back[h.timeLine - 1], h.minutes)) << back[h.timeLine - 1];
  EXPECT_EQ(back.size(), linefiles::LinesOf(h.bytes()).size());
  if (caller >= 0) ::close(caller);
  if (hostSide >= 0) ::close(hostSide);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostEntry, testing::ValuesIn(kHosts),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
