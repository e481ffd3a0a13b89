#pragma once
// Which line the caller is on, from the parsed command line, the environment
// and the drop file; the serial layer then opens what this names.
#include <optional>
#include <string_view>

#include "framework/session.h"
#include "serial/line_factory.h"

namespace framework {

// In this order: the command line's line word; DOOR_SOCKET_FD; door32Handle
// (-1 when none) when it is an open socket. Without any of these, comPort 0
// leaves the kit closed, and port n >= 1 is the device named by
// ORACLUM_COM<n>, else standard input and output. Malformed values are not
// line choices and are passed over.
serial::LineChoice ChooseLine(const CommandLine& command, const EnvLookup& env, int comPort,
                              int door32Handle);

// Digits only, and small enough for an int.
std::optional<int> DecimalNumber(std::string_view s);

}  // namespace framework
