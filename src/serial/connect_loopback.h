#pragma once
// A connection to a port of this machine, for a host that relays the caller
// to a local TCP port.
#include <string>

namespace serial {

// Connects to 127.0.0.1:port, waiting a few seconds at most. The descriptor,
// or -1 with the reason in error.
int ConnectLoopback(int port, std::string& error);

}  // namespace serial
