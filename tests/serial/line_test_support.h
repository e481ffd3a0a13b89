#pragma once
// Descriptors and patient reads for the line tests. The waits are guards
// against a hang, never a measure of speed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "serial/line.h"

namespace linetest {

constexpr auto kPatience = std::chrono::seconds(5);

// Closes what it holds.
struct Fds {
  int a = -1;
  int b = -1;
  Fds() = default;
  Fds(const Fds&) = delete;
  Fds& operator=(const Fds&) = delete;
  ~Fds() {
    CloseA();
    CloseB();
  }
  void CloseA() {
    if (a >= 0) close(a);
    a = -1;
  }
  void CloseB() {
    if (b >= 0) close(b);
    b = -1;
  }
};

// Up to n bytes from fd, as many as arrive before the patience runs out.
inline std::string ReadBytes(int fd, size_t n) {
  std::string got;
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (got.size() < n && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    ssize_t r = read(fd, buf, std::min(sizeof buf, n - got.size()));
    if (r <= 0) break;
    got.append(buf, static_cast<size_t>(r));
  }
  return got;
}

inline void WriteBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t w = write(fd, bytes.data(), bytes.size());
    if (w <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(w));
  }
}

// The next n bytes ReadChar gives, waiting for them to arrive (a
// pseudo-terminal passes bytes on a moment later).
inline std::string ReadChars(serial::Line& line, size_t n) {
  std::string got;
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (got.size() < n && std::chrono::steady_clock::now() < until) {
    int c = line.ReadChar();
    if (c != 0)
      got += static_cast<char>(c);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return got;
}

inline bool BecomesLost(serial::Line& line) {
  auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    if (line.CarrierLost()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// A TCP socket bound to a free port on 127.0.0.1 (not yet listening).
struct Listener {
  Fds fds;
  int port = 0;
  Listener() {
    fds.a = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fds.a, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(fds.a, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
};

// Both ends of a TCP connection on 127.0.0.1: a is the accepted one, as a
// host hands it over; b the caller's.
inline void TcpPair(Fds& pair) {
  Listener host;
  listen(host.fds.a, 1);
  pair.b = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(host.port));
  if (connect(pair.b, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
  pair.a = accept(host.fds.a, nullptr, nullptr);
}

}  // namespace linetest
