#pragma once
// Which line the caller is on, and opening it (the serial kit's ComOpen).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serial/line.h"

namespace serial {

struct LineChoice {
  enum Kind { kStdio, kSocket, kTcp, kSerialDevice, kClosed } kind = kClosed;
  int fd = -1;         // kSocket
  int port = 0;        // kTcp
  std::string device;  // kSerialDevice
};

// In this order: a command-line word (/STDIO, /SOCKET:n, /TCP:port; any
// case, the first one wins; args may hold several words in one string);
// DOOR_SOCKET_FD; door32Handle (-1 when none) when it is an open socket.
// Without any of these, comPort 0 leaves the kit closed, and port n >= 1 is
// the device named by ORACLUM_COM<n>, else standard input and output.
// Malformed words and values are not line choices and are passed over.
LineChoice ChooseLine(const std::vector<std::string>& args,
                      const std::function<std::string(const std::string&)>& env, int comPort,
                      int door32Handle);

// `line` is never null: the closed kit when nothing was opened. `opened` is
// false for kClosed (error empty) and on a failure (error says why, e.g.
// "Cannot connect to 127.0.0.1:2323: Connection refused").
struct OpenResult {
  std::unique_ptr<Line> line;
  bool opened = false;
  std::string error;
};

// handshake: kHandshakeXonXoff | kHandshakeRtsCts (3), used by serial devices.
// Sockets (inherited or connected) speak telnet; standard input and output
// never do, as hosts decode it before handing the caller over.
OpenResult ComOpen(const LineChoice& choice, int handshake);

}  // namespace serial
