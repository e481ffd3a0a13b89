#include "framework/line_choice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <system_error>

#include "dos/descriptor.h"

namespace framework {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool IsTerminalOrSocket(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && (dos::IsTerminal(fd, st) || dos::IsSocket(st));
}

serial::LineChoice Kind(serial::LineChoice::Kind kind) {
  serial::LineChoice choice;
  choice.kind = kind;
  return choice;
}

serial::LineChoice Socket(int fd) {
  serial::LineChoice choice;
  choice.kind = serial::LineChoice::kSocket;
  choice.fd = fd;
  return choice;
}

}  // namespace

std::optional<int> DecimalNumber(std::string_view s) {
  // from_chars would take a leading "-" too.
  if (s.empty() || s.size() > 9 || s[0] == '-') return std::nullopt;
  int n = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return n;
}

serial::LineChoice ChooseLine(const CommandLine& command, const EnvLookup& env, int comPort, int door32Handle,
                              int stdinFd) {
  if (command.Line) return *command.Line;
  if (auto fd = DecimalNumber(Trim(env("DOOR_SOCKET_FD")))) return Socket(*fd);
  if (comPort < 1) return Kind(serial::LineChoice::kClosed);
  // The sysop's own naming of the modem's device comes before any guess.
  std::string named = env("ORACLUM_COM" + std::to_string(comPort));
  if (std::string_view device = Trim(named); !device.empty()) {
    serial::LineChoice choice = Kind(serial::LineChoice::kSerialDevice);
    choice.device = std::string(device);
    return choice;
  }
  // A host that runs the door on a terminal may still name the caller's
  // socket in DOOR32.SYS while it relays that socket itself: reading it too
  // would race the host for the caller's keys. A handle that is standard
  // input itself is no other line, and says how to speak on it.
  bool handle = dos::IsSocket(door32Handle);
  if (IsTerminalOrSocket(stdinFd) && !(handle && dos::SameFile(stdinFd, door32Handle))) {
    return Kind(serial::LineChoice::kStdio);
  }
  if (handle) return Socket(door32Handle);
  return Kind(serial::LineChoice::kStdio);
}

}  // namespace framework
