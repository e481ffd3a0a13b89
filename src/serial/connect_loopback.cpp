/*
 * Makes a TCP connection to a listener on this machine with a bounded wait. The socket is
 * non-blocking from its creation, so a connect that cannot finish at once reports EINPROGRESS and
 * poll waits for the outcome. A failure returns -1 with the reason in error.
 */
#include "serial/connect_loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "dos/fd.h"

namespace serial {
namespace {

constexpr int kConnectWaitMs = 10000;

std::string Failure(int port, int err) {
  return "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(err);
}

}  // namespace

int ConnectLoopback(int port, std::string& error) {
  if (port < 1 || port > 65535) {
    error = "No such TCP port: " + std::to_string(port);
    return -1;
  }
  dos::Fd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd.valid()) {
    error = Failure(port, errno);
    return -1;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Non-blocking, so that a host whose listener is stuck cannot hang the door.
  int r = connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int err = r == 0 ? 0 : errno;
  if (err == EINPROGRESS) {
    pollfd p{fd.get(), POLLOUT, 0};
    int ready;
    do ready = poll(&p, 1, kConnectWaitMs);
    while (ready < 0 && errno == EINTR);
    // Being writable does not mean being connected: a refused connection ends the poll as well,
    // and only SO_ERROR tells them apart, leaving ECONNREFUSED or 0 in err.
    socklen_t len = sizeof err;
    if (ready <= 0)
      err = ETIMEDOUT;
    else if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0)
      err = errno;
  }
  if (err != 0) {
    error = Failure(port, err);
    return -1;
  }
  // The caller owns the descriptor from here on, and it is still non-blocking.
  return fd.Release();
}

}  // namespace serial
