#include "framework/line_choice.h"

#include <sys/stat.h>

#include <cctype>

namespace framework {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool IsOpenSocket(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

serial::LineChoice Socket(int fd) {
  serial::LineChoice choice;
  choice.kind = serial::LineChoice::kSocket;
  choice.fd = fd;
  return choice;
}

}  // namespace

std::optional<int> DecimalNumber(std::string_view s) {
  if (s.empty() || s.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

serial::LineChoice ChooseLine(const CommandLine& command, const EnvLookup& env, int comPort,
                              int door32Handle) {
  if (command.Line) return *command.Line;
  if (auto fd = DecimalNumber(Trim(env("DOOR_SOCKET_FD")))) return Socket(*fd);
  if (IsOpenSocket(door32Handle)) return Socket(door32Handle);
  serial::LineChoice choice;
  if (comPort < 1) return choice;  // kClosed
  choice.device = std::string(Trim(env("ORACLUM_COM" + std::to_string(comPort))));
  choice.kind = choice.device.empty() ? serial::LineChoice::kStdio : serial::LineChoice::kSerialDevice;
  return choice;
}

}  // namespace framework
