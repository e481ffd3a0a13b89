#pragma once
// The caller the BBS hands over on standard input and output: a terminal
// (switched to raw mode for the run), a socket, a pipe pair or a file. Close
// puts the terminal back and stops using the descriptors; they stay open, so
// the BBS takes the caller back.
#include <chrono>
#include <memory>

#include "dos/terminal_modes.h"
#include "serial/fd_stream.h"
#include "serial/line.h"

namespace serial {

class StdioLine : public Line {
 public:
  explicit StdioLine(int inFd = 0, int outFd = 1, std::chrono::milliseconds stallLimit = kStallLimit);
  ~StdioLine() override;

  bool Send(std::string_view bytes) override;
  int ReadChar() override;
  bool CarrierLost() override;
  void Close() override;
  LineWait Wait(double seconds) override;

 private:
  FdStream stream_;
  dos::TerminalModes inTerminal_;
  dos::TerminalModes outTerminal_;  // only when the output is another terminal
  bool closed_ = false;
};

}  // namespace serial
