/*
 * Tests what ComOpen returns for a closed choice, for descriptors it must refuse and for inherited
 * sockets of two kinds. Failures are told by the error text, while the line pointer is set even
 * then.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "line_test_support.h"
#include "serial/line_factory.h"

namespace {

using linetest::Fds;
using serial::LineChoice;

TEST(ComOpen, ClosedKitIsNotAnError) {
  auto r = serial::ComOpen(LineChoice{}, 3);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "");
  // Callers may use the line without testing for null, although nothing was opened.
  ASSERT_NE(r.line, nullptr);
  EXPECT_EQ(r.line->ReadChar(), 0);
  EXPECT_FALSE(r.line->CarrierLost());
}

TEST(ComOpen, InheritedDescriptorMustBeAnOpenSocket) {
  Fds p;
  ASSERT_EQ(pipe(&p.a), 0);
  LineChoice c;
  c.kind = LineChoice::kSocket;
  // The pipe end is open, so this reaches the socket test; 987 below is refused earlier, as not
  // open.
  c.fd = p.a;
  auto r = serial::ComOpen(c, 3);
  EXPECT_FALSE(r.opened);
  EXPECT_EQ(r.error, "Descriptor " + std::to_string(p.a) + " is not a socket");
  ASSERT_NE(r.line, nullptr);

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
  // A lone 0xFF tells the modes apart: it arrives once on a local socket and doubled on TCP.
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
