#include "serial/socket_line.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <thread>

#include "line_test_support.h"
#include "serial/line_factory.h"

namespace {

using linetest::Fds;
using serial::SocketLine;

TEST(SocketLine, RawTelnetPeer) {
  Fds s;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
  SocketLine line(s.a, true);
  // What a telnet client sends around the caller's keys.
  linetest::WriteBytes(s.b, std::string("\xFF\xFD\x01\xFF\xFB\x1F"
                                        "a\xFF\xFF\r\0"
                                        "b\r\n",
                                        14));
  EXPECT_EQ(linetest::ReadChars(line, 5), "a\xFF\rb\r");
  EXPECT_EQ(line.ReadChar(), 0);
  EXPECT_EQ(linetest::ReadBytes(s.b, 6), "\xFF\xFC\x01\xFF\xFE\x1F");

  ASSERT_TRUE(line.Send("\xDB\xFF!"));
  EXPECT_EQ(linetest::ReadBytes(s.b, 4), "\xDB\xFF\xFF!");

  s.CloseB();
  EXPECT_TRUE(linetest::BecomesLost(line));
  EXPECT_FALSE(line.Send("x"));
}

TEST(SocketLine, AKeyBehindLongNegotiationsIsTheNextRead) {
  std::string sub = "\xFF\xFA\x18" + std::string(90, 'x') + "\xFF\xF0";  // IAC SB ... IAC SE
  std::string many;
  while (many.size() < 100 * 1024) many += sub;
  const std::string cases[] = {many, "\xFF\xFA\x1F" + std::string(100 * 1024, '\0') + "\xFF\xF0"};
  for (const auto& negotiations : cases) {
    Fds s;
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
    int big = 1 << 20;
    setsockopt(s.b, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    setsockopt(s.a, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    SocketLine line(s.a, true);
    linetest::WriteBytes(s.b, negotiations + "k");
    // All of it waits already: one poll finds the key.
    EXPECT_EQ(line.ReadChar(), 'k') << negotiations.size();
  }
}

TEST(SocketLine, CloseLeavesAnInheritedSocketOpen) {
  Fds s;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
  {
    SocketLine line(s.a, true);
    line.Close();
  }
  linetest::WriteBytes(s.a, "still here");
  EXPECT_EQ(linetest::ReadBytes(s.b, 10), "still here");
}

serial::LineChoice Tcp(int port) {
  serial::LineChoice c;
  c.kind = serial::LineChoice::kTcp;
  c.port = port;
  return c;
}

// The host on the port relays the caller's bytes decoded: none is telnet.
TEST(SocketLine, TcpConnectSpeaksPlainBytesAndClosesItsOwnSocket) {
  linetest::Listener host;
  ASSERT_EQ(listen(host.fds.a, 1), 0);
  auto r = serial::ComOpen(Tcp(host.port), 3);
  ASSERT_TRUE(r.opened) << r.error;
  Fds peer;
  peer.a = accept(host.fds.a, nullptr, nullptr);
  ASSERT_GE(peer.a, 0);
  ASSERT_TRUE(r.line->Send("q\xFF"));
  EXPECT_EQ(linetest::ReadBytes(peer.a, 2), "q\xFF");
  linetest::WriteBytes(peer.a, "\xFF\xFB\x03y");
  EXPECT_EQ(linetest::ReadChars(*r.line, 4), "\xFF\xFB\x03y");
  r.line->Close();
  EXPECT_EQ(linetest::ReadBytes(peer.a, 1), "");  // end of stream for the host
}

TEST(SocketLine, TcpPortNobodyListensOnFailsWithAReason) {
  int port;
  {
    linetest::Listener unused;  // bound, never listening, then closed: nobody answers
    port = unused.port;
  }
  auto r = serial::ComOpen(Tcp(port), 3);
  EXPECT_FALSE(r.opened);
  ASSERT_NE(r.line, nullptr);
  EXPECT_NE(r.error.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
  EXPECT_TRUE(r.line->Send("x"));  // the closed kit
}

}  // namespace

namespace {

// A wait on the line ends when the caller hangs up, also with a key of
// theirs still queued, and the key is still read.
TEST(SocketLine, WaitSeesTheHangUpAtOnceWithAKeyStillQueued) {
  Fds s;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
  SocketLine line(s.a, false);
  EXPECT_EQ(line.Wait(0.01), serial::LineWait::kQuiet);
  linetest::WriteBytes(s.b, "kx");
  EXPECT_EQ(line.Wait(5), serial::LineWait::kActivity);
  EXPECT_FALSE(line.CarrierLost());
  EXPECT_EQ(line.ReadChar(), 'k');
  s.CloseB();
  EXPECT_EQ(line.Wait(5), serial::LineWait::kActivity);  // 'x' still queued: only the end woke it
  EXPECT_TRUE(line.CarrierLost());
  EXPECT_EQ(line.ReadChar(), 'x');
}

TEST(SocketLine, CloseWaitsUntilTheHostHasReadWhatWasSent) {
  Fds s;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, &s.a), 0);
  std::string farewell(3000, 'f');
  std::atomic<size_t> taken = 0;
  std::thread host([&] {
    char buf[100];
    while (taken < farewell.size()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ssize_t n = read(s.b, buf, sizeof buf);
      if (n <= 0) break;
      taken += static_cast<size_t>(n);
    }
  });
  {
    SocketLine line(s.a, false);
    ASSERT_TRUE(line.Send(farewell));
    line.Close();
    EXPECT_EQ(taken, farewell.size());
  }
  host.join();
}

}  // namespace
