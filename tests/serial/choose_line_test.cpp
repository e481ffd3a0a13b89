/*
 * Tests how ChooseLine picks a line from the arguments, the environment, the COM port number and
 * an inherited handle, and how ComOpen opens such a choice. The table goes from the strongest
 * source to the weakest: a command-line word, the socket in the environment, a handle that is a
 * socket, the device named for the port. Rows often set several sources at once, so the result
 * shows which one wins. The ComOpen tests fill in a LineChoice by hand and use real descriptors,
 * reading at the far end what was sent.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <map>

#include "line_test_support.h"
#include "serial/line_factory.h"

namespace {

using linetest::Fds;
using serial::LineChoice;

enum Handle { kNoHandle, kSocketHandle, kPipeHandle };

struct Case {
  // Becomes the test's name in gtest, so it must be unique and made of letters and digits.
  const char* name;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;
  int comPort;
  Handle handle;
  LineChoice::Kind kind;
  int fd = -1;  // -2: the handle's descriptor
  int port = 0;
  std::string device = "";
};

const std::map<std::string, std::string> kCom1 = {{"ORACLUM_COM1", "/dev/ttyS0"}};
const std::map<std::string, std::string> kSocketEnv = {{"DOOR_SOCKET_FD", "3"},
                                                       {"ORACLUM_COM1", "/dev/ttyS0"}};

// When no source decides, a nonzero port falls back to stdio and port 0 gives the closed kit. TCP
// ports run from 1 to 65535, so the words with 0 and 65536 are passed over like the misspelt ones.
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
    {"HandleThatIsASocket", {"door.cfg"}, kCom1, 1, kSocketHandle, LineChoice::kSocket, -2},
    {"HandleThatIsNotASocketIsPassedOver", {"door.cfg"}, kCom1, 1, kPipeHandle,
     LineChoice::kSerialDevice, -1, 0, "/dev/ttyS0"},
    {"DeviceNamedForThePort", {"door.cfg"}, kCom1, 1, kNoHandle, LineChoice::kSerialDevice, -1, 0,
     "/dev/ttyS0"},
    {"OtherPortHasNoDevice", {"door.cfg"}, kCom1, 2, kNoHandle, LineChoice::kStdio},
    {"PortZeroIsTheClosedKit", {"door.cfg"}, kCom1, 0, kNoHandle, LineChoice::kClosed},
    {"MalformedWordsArePassedOver",
     {"door.cfg", "/TCP:0", "/TCP:65536", "/TCP:", "/SOCKET:x", "/SOCKET:-1", "/STDIOX",
      "STDIO", "/TCP:23x"},
     {{"DOOR_SOCKET_FD", "three"}},
     1,
     kNoHandle,
     LineChoice::kStdio},
};

class ChooseLineCases : public testing::TestWithParam<Case> {};

TEST_P(ChooseLineCases, Precedence) {
  const Case& c = GetParam();
  Fds handle;
  int door32 = -1;
  if (c.handle == kSocketHandle) {
    // The call stores two ints starting at a, so Fds must keep b directly after a.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &handle.a), 0);
  } else if (c.handle == kPipeHandle) {
    // A pipe is a valid open descriptor but no socket, so only its type can rule it out.
    ASSERT_EQ(pipe(&handle.a), 0);
  }
  if (c.handle != kNoHandle) door32 = handle.a;
  // Lookups go to the row's own map, and a name it lacks reads as an empty string.
  auto env = [&](const std::string& name) {
    auto it = c.env.find(name);
    return it == c.env.end() ? std::string() : it->second;
  };
  LineChoice got = serial::ChooseLine(c.args, env, c.comPort, door32);
  EXPECT_EQ(got.kind, c.kind);
  // The handle's number is known only at run time, so the table writes -2 for it and the real
  // value is put in here.
  EXPECT_EQ(got.fd, c.fd == -2 ? door32 : c.fd);
  EXPECT_EQ(got.port, c.port);
  EXPECT_EQ(got.device, c.device);
}

INSTANTIATE_TEST_SUITE_P(Line, ChooseLineCases, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ComOpen, ClosedKitIsNotAnError) {
  // A default LineChoice opens nothing, and the empty error tells this from a failure. The caller
  // still gets a line it can use: reads give 0 and the carrier stays.
  auto r = serial::ComOpen(LineChoice{}, 3);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "");
  ASSERT_NE(r.line, nullptr);
  EXPECT_EQ(r.line->ReadChar(), 0);
  EXPECT_FALSE(r.line->CarrierLost());
}

TEST(ComOpen, InheritedDescriptorMustBeAnOpenSocket) {
  Fds p;
  ASSERT_EQ(pipe(&p.a), 0);
  LineChoice c;
  c.kind = LineChoice::kSocket;
  c.fd = p.a;
  auto r = serial::ComOpen(c, 3);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "Descriptor " + std::to_string(p.a) + " is not a socket");
  ASSERT_NE(r.line, nullptr);

  // Relies on 987 not being an open descriptor in the test process.
  c.fd = 987;
  r = serial::ComOpen(c, 3);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "Descriptor 987 is not open");
}

TEST(ComOpen, InheritedLocalSocketIsRawAndTcpSocketSpeaksTelnet) {
  Fds local;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &local.a), 0);
  LineChoice c;
  c.kind = LineChoice::kSocket;
  c.fd = local.a;
  auto r = serial::ComOpen(c, 3);
  ASSERT_TRUE(r.opened) << r.error;
  // 0xFF is the telnet IAC byte, which telnet sends doubled. One byte at the far end therefore
  // means a raw line, and two, as on the TCP socket below, mean telnet.
  ASSERT_TRUE(r.line->Send("\xFF"));
  EXPECT_EQ(linetest::ReadBytes(local.b, 1), "\xFF");

  // A connection accepted on 127.0.0.1, as a telnet host hands it over.
  Fds tcp;
  linetest::TcpPair(tcp);
  ASSERT_GE(tcp.a, 0);
  c.fd = tcp.a;
  r = serial::ComOpen(c, 3);
  ASSERT_TRUE(r.opened) << r.error;
  ASSERT_TRUE(r.line->Send("\xFF"));
  EXPECT_EQ(linetest::ReadBytes(tcp.b, 2), "\xFF\xFF");
}

}  // namespace
