/*
 * Runs the serial line class against a pseudo-terminal pair: the line opens the slave by path
 * while the test reads and writes the master as the modem would. The tests compare terminal
 * settings before, during and after an open, pass bytes both ways, close the master to simulate
 * lost carrier, and check the reasons given for unusable paths.
 */
#include "serial/tty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>

#include <cstring>

#include "line_test_support.h"
#include "serial/line_factory.h"
#include "support/temp_dir.h"

namespace {

using linetest::Fds;

// A pseudo-terminal stands in for the device: no modem lines, so the carrier
// shows as hang-up.
struct Device {
  Fds fds;  // a = master (the modem's side), b = slave (kept open, as a BBS would)
  std::string path;
  Device() {
    char name[128] = {};
    EXPECT_EQ(openpty(&fds.a, &fds.b, name, nullptr, nullptr), 0);
    path = name;
  }
  termios Settings() const {
    termios t{};
    EXPECT_EQ(tcgetattr(fds.b, &t), 0);
    return t;
  }
};

TEST(TtyLine, RawWithHandshakeNoHupclAndRestoredOnClose) {
  Device dev;
  termios before = dev.Settings();
  std::string error;
  auto line = serial::TtyLine::Open(dev.path, 3, error);
  ASSERT_NE(line, nullptr) << error;
  // Both descriptors refer to one terminal, so the settings the line made through its own
  // descriptor show up through the slave kept open here.
  termios during = dev.Settings();
  EXPECT_FALSE(during.c_cflag & HUPCL);
  EXPECT_EQ(during.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
  EXPECT_FALSE(during.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_FALSE(during.c_oflag & OPOST);
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(cfgetospeed(&during), cfgetospeed(&before));

  // No line end follows the byte: in canonical mode the read would go on waiting for one.
  linetest::WriteBytes(dev.fds.a, "k");
  EXPECT_EQ(linetest::ReadChars(*line, 1), "k");
  // With output processing on, the line feed could arrive as CR LF, and the first two bytes would
  // then be C4 0D.
  ASSERT_TRUE(line->Send("\xC4\n"));
  EXPECT_EQ(linetest::ReadBytes(dev.fds.a, 2), "\xC4\n");

  line->Close();
  termios after = dev.Settings();
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
}

TEST(TtyLine, HangUpIsCarrierLoss) {
  Device dev;
  std::string error;
  auto line = serial::TtyLine::Open(dev.path, 3, error);
  ASSERT_NE(line, nullptr) << error;
  EXPECT_FALSE(line->CarrierLost());
  dev.fds.CloseA();
  EXPECT_TRUE(linetest::BecomesLost(*line));
  EXPECT_FALSE(line->Send("x"));
}

TEST(TtyLine, OpenedByComOpen) {
  Device dev;
  serial::LineChoice choice;
  choice.kind = serial::LineChoice::kSerialDevice;
  choice.device = dev.path;
  auto r = serial::ComOpen(choice, 3);
  ASSERT_TRUE(r.opened) << r.error;
  ASSERT_TRUE(r.line->Send("hi"));
  EXPECT_EQ(linetest::ReadBytes(dev.fds.a, 2), "hi");
}

TEST(TtyLine, DeviceThatCannotBeUsedFailsWithAReason) {
  vt::TempDir dir;
  std::string error;
  EXPECT_EQ(serial::TtyLine::Open(dir.File("ttyS9"), 3, error), nullptr);
  EXPECT_NE(error.find("ttyS9"), std::string::npos) << error;
  error.clear();
  // This path exists, so the error has to concern the kind of file, not its absence.
  EXPECT_EQ(serial::TtyLine::Open(dir.Write("plain", "x"), 3, error), nullptr);
  EXPECT_NE(error.find("not a serial device"), std::string::npos) << error;
}

}  // namespace
