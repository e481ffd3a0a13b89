#pragma once
// A caller on a socket: one the host hands over (its descriptor stays open
// for the host) or one the door connected itself (closed with the line).
// With telnet on, negotiations are answered and never reach the door, and an
// outgoing 0xFF is doubled.
#include <chrono>
#include <memory>
#include <string>

#include "serial/fd_stream.h"
#include "serial/line.h"
#include "serial/telnet_decoder.h"

namespace serial {

class SocketLine : public Line {
 public:
  SocketLine(int fd, bool telnet, bool ownsFd = false, std::chrono::milliseconds stallLimit = kStallLimit);
  ~SocketLine() override;

  bool Send(std::string_view bytes) override;
  int ReadChar() override;
  bool CarrierLost() override;
  void Close() override;
  LineWait Wait(double seconds) override;

 private:
  // With nothing decoded yet, reads and decodes what is waiting.
  void Refill();

  bool telnet_;
  dos::Fd owned_;  // the descriptor, when the line closes it
  FdStream stream_;
  TelnetDecoder decoder_;
  std::string data_;
  size_t next_ = 0;
  bool closed_ = false;
};

}  // namespace serial
