#pragma once
// Which line the caller is on, from the parsed command line, the environment
// and the drop file; the serial layer then opens what this names.
#include <optional>
#include <string_view>

#include "framework/session.h"
#include "serial/line_factory.h"

namespace framework {

// In this order: the command line's line word; DOOR_SOCKET_FD; then, for
// comPort 0, the closed kit; the device ORACLUM_COM<comPort> names; standard
// input and output when standard input (stdinFd) is a terminal or a socket,
// since a host relays the caller there whatever its DOOR32.SYS says (unless
// door32Handle is that very socket);
// door32Handle (-1 when none) when it is an open socket; standard input and
// output. Malformed values are not line choices and are passed over.
serial::LineChoice ChooseLine(const CommandLine& command, const EnvLookup& env, int comPort, int door32Handle,
                              int stdinFd = 0);

// Digits only, and small enough for an int.
std::optional<int> DecimalNumber(std::string_view s);

}  // namespace framework
