#pragma once
// The line to open, as the framework chose it, and opening it (the serial
// kit's ComOpen).
#include <memory>
#include <string>

#include "serial/line.h"

namespace serial {

struct LineChoice {
  enum Kind { kStdio, kSocket, kTcp, kSerialDevice, kClosed } kind = kClosed;
  int fd = -1;         // kSocket
  int port = 0;        // kTcp
  std::string device;  // kSerialDevice
};

// `line` is never null: the closed kit when nothing was opened. `opened` is
// false for kClosed (error empty) and on a failure (error says why, e.g.
// "Cannot connect to 127.0.0.1:2323: Connection refused").
struct OpenResult {
  std::unique_ptr<Line> line;
  bool opened = false;
  std::string error;
};

// handshake: kHandshakeXonXoff | kHandshakeRtsCts (3), used by serial devices.
// An inherited network socket speaks telnet; a connected port, a local
// socket and standard input and output never do, as the hosts decode it
// before relaying the caller there.
OpenResult ComOpen(const LineChoice& choice, int handshake);

}  // namespace serial
