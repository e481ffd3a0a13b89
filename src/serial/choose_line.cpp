/*
 * Decides which transport carries the caller and returns it as a LineChoice; no line is opened
 * here. The sources are tried in a fixed order and the first usable one wins: a command-line word,
 * DOOR_SOCKET_FD, the door32 handle, then the device variable of the COM port. A malformed word or
 * number counts as absent, so the search moves on.
 */
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string_view>

#include "dos/command_words.h"
#include "serial/line_factory.h"

namespace serial {
namespace {

// Digits only, and small enough for an int.
std::optional<int> Number(std::string_view s) {
  // Nine digits reach at most 999999999, which an int holds, so the sum below cannot overflow. A
  // sign or an inner space gives nullopt too.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::optional<LineChoice> LineWord(std::string word) {
  for (auto& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::string_view w = word;
  LineChoice choice;
  if (w == "/STDIO") {
    choice.kind = LineChoice::kStdio;
    return choice;
  }
  constexpr std::string_view kSocketWord = "/SOCKET:", kTcpWord = "/TCP:";
  if (w.starts_with(kSocketWord)) {
    auto fd = Number(w.substr(kSocketWord.size()));
    if (!fd) return std::nullopt;
    choice.kind = LineChoice::kSocket;
    choice.fd = *fd;
    return choice;
  }
  if (w.starts_with(kTcpWord)) {
    auto port = Number(w.substr(kTcpWord.size()));
    if (!port || *port < 1 || *port > 65535) return std::nullopt;
    choice.kind = LineChoice::kTcp;
    choice.port = *port;
    return choice;
  }
  return std::nullopt;
}

std::optional<LineChoice> FromCommandLine(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    // A BBS may hand the whole line over as one argument.
    for (const auto& word : dos::SplitWords(arg)) {
      // A word that does not parse is skipped: "/TCP:0 /STDIO" gives kStdio.
      if (auto choice = LineWord(word)) return choice;
    }
  }
  return std::nullopt;
}

bool IsOpenSocket(int fd) {
  struct stat st {};
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

LineChoice Socket(int fd) {
  LineChoice choice;
  choice.kind = LineChoice::kSocket;
  choice.fd = fd;
  return choice;
}

}  // namespace

LineChoice ChooseLine(const std::vector<std::string>& args,
                      const std::function<std::string(const std::string&)>& env, int comPort,
                      int door32Handle) {
  if (auto choice = FromCommandLine(args)) return *choice;
  // Taken without a socket check, unlike the door32 handle below: a number that is no open socket
  // is not passed over here but makes ComOpen fail.
  if (auto fd = Number(Trim(env("DOOR_SOCKET_FD")))) return Socket(*fd);
  if (IsOpenSocket(door32Handle)) return Socket(door32Handle);
  LineChoice choice;
  if (comPort < 1) return choice;  // kClosed
  choice.device = std::string(Trim(env("ORACLUM_COM" + std::to_string(comPort))));
  // With comPort 2 and a blank ORACLUM_COM2, the caller is on standard input and output.
  choice.kind = choice.device.empty() ? LineChoice::kStdio : LineChoice::kSerialDevice;
  return choice;
}

}  // namespace serial
