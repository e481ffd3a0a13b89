/*
 * Checks which line the door talks over, given its arguments, environment, COM port, handle and
 * standard input. Each table row goes through ParseCommandLine and ChooseLine with real
 * descriptors opened for it. The rows fix this order: a well-formed line word, then
 * DOOR_SOCKET_FD, then port 0 as closed, then a device named for the port, then a terminal or
 * socket on standard input, then a handle that is a socket, and plain stdio last. DecimalNumber is
 * checked on its own at the end.
 */
#include "framework/line_choice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace {

using serial::LineChoice;

// Closes whatever was opened when the case ends, also when an ASSERT leaves early. socketpair and
// pipe are given &a and write two descriptors, so b must stay right after a.
struct Fds {
  int a = -1, b = -1;
  ~Fds() {
    if (a >= 0) ::close(a);
    if (b >= 0) ::close(b);
  }
};

enum Handle { kNoHandle, kSocketHandle, kPipeHandle, kInputHandle };
// What standard input is in the case.
enum Input { kNullInput, kTerminalInput, kSocketInput };

// One row; the defaults suit a result without descriptor, port or device, so a row lists only as
// far as its last unusual field.
struct Case {
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  int comPort;
  Handle handle;
  LineChoice::Kind kind;
  int fd = -1;  // -2: the handle's descriptor
  int port = 0;
  std::string device = "";
  Input input = kNullInput;
};

const std::map<std::string, std::string> kCom1 = {{"ORACLUM_COM1", "/dev/ttyS0"}};
// Names a device too, so the rows with port 1 and no line word show the socket variable winning
// over it.
const std::map<std::string, std::string> kSocketEnv = {{"DOOR_SOCKET_FD", "3"},
                                                       {"ORACLUM_COM1", "/dev/ttyS0"}};

// clang-format off
const Case kCases[] = {
    {"StdioWord", {"door.cfg", "/STDIO"}, kSocketEnv, 1, kSocketHandle, LineChoice::kStdio},
    {"SocketWordInAnyCase", {"door.cfg", "/socket:7"}, kSocketEnv, 0, kNoHandle,
     LineChoice::kSocket, 7},
    {"TcpWordInsideOneArgument", {"door.cfg /5 /TCP:2323"}, {}, 0, kNoHandle, LineChoice::kTcp,
     -1, 2323},
    {"FirstWordWins", {"door.cfg", "/TCP:23", "/STDIO"}, {}, 1, kNoHandle, LineChoice::kTcp, -1,
     23},
    {"EnvSocketBeforeHandleAndDevice", {"door.cfg"}, kSocketEnv, 1, kSocketHandle,
     LineChoice::kSocket, 3},
    {"EnvSocketDespitePortZero", {"door.cfg"}, kSocketEnv, 0, kNoHandle, LineChoice::kSocket, 3},
    {"HandleThatIsASocket", {"door.cfg"}, {}, 1, kSocketHandle, LineChoice::kSocket, -2},
    {"HandleThatIsNotASocketIsPassedOver", {"door.cfg"}, {}, 1, kPipeHandle, LineChoice::kStdio},
    {"TerminalOnStandardInputBeforeTheHandle", {"door.cfg"}, {}, 1, kSocketHandle,
     LineChoice::kStdio, -1, 0, "", kTerminalInput},
    {"SocketOnStandardInputBeforeTheHandle", {"door.cfg"}, {}, 1, kSocketHandle,
     LineChoice::kStdio, -1, 0, "", kSocketInput},
    {"HandleThatIsStandardInputItself", {"door.cfg"}, {}, 1, kInputHandle, LineChoice::kSocket, -2,
     0, "", kSocketInput},
    {"WordsAndVariableBeforeTheTerminal", {"door.cfg", "/SOCKET:5"}, {}, 1, kSocketHandle,
     LineChoice::kSocket, 5, 0, "", kTerminalInput},
    {"EnvSocketBeforeTheTerminal", {"door.cfg"}, kSocketEnv, 1, kNoHandle, LineChoice::kSocket, 3,
     0, "", kTerminalInput},
    {"DeviceNamedForThePortBeforeTerminalAndHandle", {"door.cfg"}, kCom1, 1, kSocketHandle,
     LineChoice::kSerialDevice, -1, 0, "/dev/ttyS0", kTerminalInput},
    {"OtherPortHasNoDevice", {"door.cfg"}, kCom1, 2, kNoHandle, LineChoice::kStdio},
    {"PortZeroIsClosedEvenOnATerminal", {"door.cfg"}, {}, 0, kSocketHandle, LineChoice::kClosed, -1,
     0, "", kTerminalInput},
    {"PortZeroIsTheClosedKit", {"door.cfg"}, kCom1, 0, kNoHandle, LineChoice::kClosed},
    {"MalformedWordsArePassedOver",
     {"door.cfg", "/TCP:0", "/TCP:65536", "/TCP:", "/SOCKET:x", "/SOCKET:-1", "/STDIOX",
      "STDIO", "/TCP:23x"},
     {{"DOOR_SOCKET_FD", "three"}},
     1,
     kNoHandle,
     LineChoice::kStdio},
};
// clang-format on

class ChooseLineCases : public testing::TestWithParam<Case> {};

TEST_P(ChooseLineCases, Precedence) {
  const Case& c = GetParam();
  Fds handle;
  int door32 = -1;
  if (c.handle == kSocketHandle) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &handle.a), 0);
  } else if (c.handle == kPipeHandle) {
    ASSERT_EQ(pipe(&handle.a), 0);
  }
  // For kInputHandle this leaves door32 at -1 until standard input has been opened below.
  if (c.handle != kNoHandle) door32 = handle.a;
  Fds input;
  if (c.input == kNullInput) {
    input.a = ::open("/dev/null", O_RDONLY);
  } else if (c.input == kSocketInput) {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &input.a), 0);
  } else {
    // The terminal side goes in a, the one handed to ChooseLine; the master side in b is held open
    // while the case runs.
    ASSERT_EQ(openpty(&input.b, &input.a, nullptr, nullptr, nullptr), 0);
  }
  // Handle and standard input are then one descriptor, and the row expects kSocket with it rather
  // than kStdio.
  if (c.handle == kInputHandle) door32 = input.a;
  auto env = [&](const std::string& name) {
    auto it = c.env.find(name);
    return it == c.env.end() ? std::string() : it->second;
  };
  LineChoice got =
      framework::ChooseLine(framework::ParseCommandLine(c.args, env), env, c.comPort, door32, input.a);
  EXPECT_EQ(got.kind, c.kind);
  EXPECT_EQ(got.fd, c.fd == -2 ? door32 : c.fd);
  EXPECT_EQ(got.port, c.port);
  EXPECT_EQ(got.device, c.device);
}

INSTANTIATE_TEST_SUITE_P(Line, ChooseLineCases, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Nine digits always fit a 32-bit int, ten may not; signs, spaces and letters give nullopt, not a
// partial number.
TEST(DecimalNumber, DigitsOnlyAndAtMostNine) {
  struct {
    const char* text;
    std::optional<int> number;
  } cases[] = {{"0", 0},
               {"007", 7},
               {"123456789", 123456789},
               {"", std::nullopt},
               {"1234567890", std::nullopt},
               {"-1", std::nullopt},
               {"+1", std::nullopt},
               {" 1", std::nullopt},
               {"1 ", std::nullopt},
               {"1a", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(framework::DecimalNumber(c.text), c.number) << c.text;
}

}  // namespace
