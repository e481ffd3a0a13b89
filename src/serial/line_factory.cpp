#include "serial/line_factory.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include "dos/descriptor.h"
#include "serial/connect_loopback.h"
#include "serial/socket_line.h"
#include "serial/stdio_line.h"
#include "serial/tty_line.h"

namespace serial {
namespace {

OpenResult Opened(std::unique_ptr<Line> line) {
  OpenResult r;
  r.line = std::move(line);
  r.opened = true;
  return r;
}

OpenResult Failed(std::string error) {
  OpenResult r;
  r.line = ClosedLine();
  r.error = std::move(error);
  return r;
}

OpenResult OpenInherited(int fd) {
  struct stat st {};
  std::string name = "Descriptor " + std::to_string(fd);
  if (fstat(fd, &st) != 0) return Failed(name + " is not open");
  if (!dos::IsSocket(st)) return Failed(name + " is not a socket");
  // A network socket carries raw telnet; a local one is a host's own
  // connection, already decoded like standard input and output.
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  bool network = getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
                 (addr.ss_family == AF_INET || addr.ss_family == AF_INET6);
  return Opened(std::make_unique<SocketLine>(fd, network));
}

}  // namespace

OpenResult ComOpen(const LineChoice& choice, int handshake) {
  switch (choice.kind) {
    case LineChoice::kStdio: return Opened(std::make_unique<StdioLine>());
    case LineChoice::kSocket: return OpenInherited(choice.fd);
    case LineChoice::kTcp: {
      std::string error;
      int fd = ConnectLoopback(choice.port, error);
      if (fd < 0) return Failed(error);
      // The hosts that offer a port relay the caller through their own
      // telnet layer: what arrives here is the caller's keys, 0xFF included.
      return Opened(std::make_unique<SocketLine>(fd, false, true));
    }
    case LineChoice::kSerialDevice: {
      std::string error;
      auto line = TtyLine::Open(choice.device, handshake, error);
      if (!line) return Failed(error);
      return Opened(std::move(line));
    }
    case LineChoice::kClosed: break;
  }
  OpenResult closed;
  closed.line = ClosedLine();
  return closed;
}

}  // namespace serial
