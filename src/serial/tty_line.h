#pragma once
// A serial device the sysop names for the port: raw 8-bit at the speed the
// BBS left, the handshake asked for, carrier from the modem-status lines
// where the device has them (hang-up otherwise). Close puts the previous
// settings back; DTR is never dropped by the door.
#include <memory>
#include <string>

#include "dos/terminal_modes.h"
#include "serial/fd_stream.h"
#include "serial/line.h"

namespace serial {

// Handshake bits of ComOpen.
inline constexpr int kHandshakeXonXoff = 1;
inline constexpr int kHandshakeRtsCts = 2;

class TtyLine : public Line {
 public:
  // nullptr, with the reason in error, when the device cannot be opened or
  // is not a terminal.
  static std::unique_ptr<TtyLine> Open(const std::string& path, int handshake, std::string& error);
  ~TtyLine() override;

  bool Send(std::string_view bytes) override;
  int ReadChar() override;
  bool CarrierLost() override;
  void Close() override;
  LineWait Wait(double seconds) override;

 private:
  explicit TtyLine(dos::Fd fd);
  bool CarrierGone();

  dos::Fd fd_;
  FdStream stream_;
  dos::TerminalModes settings_;
  bool watchCarrier_ = false;
  bool closed_ = false;
};

}  // namespace serial
