/*
 * Carries the caller's bytes through one stream over two descriptors and holds the terminals in
 * raw mode until Close, which the destructor also runs. After that Send reports success, ReadChar
 * gives 0 and Wait answers kCannot.
 */
#include "serial/stdio_line.h"

#include <sys/stat.h>

namespace serial {

StdioLine::StdioLine(int inFd, int outFd, std::chrono::milliseconds stallLimit)
    : stream_(inFd, outFd, stallLimit) {
  inTerminal_.Take(inFd, dos::MakeRaw);
  // When both descriptors are one terminal, a second Take would save the raw mode as the settings
  // to put back.
  if (!(inTerminal_.Taken() && stream_.SameDevice())) outTerminal_.Take(outFd, dos::MakeRaw);
}

StdioLine::~StdioLine() { Close(); }

bool StdioLine::Send(std::string_view bytes) {
  if (closed_) return true;
  return stream_.WriteAll(bytes);
}

int StdioLine::ReadChar() {
  if (closed_) return 0;
  int c = stream_.TakeByte();
  return c < 0 ? 0 : c;
}

bool StdioLine::CarrierLost() { return closed_ ? stream_.Lost() : stream_.CheckLost(); }

LineWait StdioLine::Wait(double seconds) {
  if (closed_) return LineWait::kCannot;
  LineWait w = stream_.Wait(MillisecondsOf(seconds), stream_.HasQueued());
  if (w == LineWait::kActivity) stream_.CheckLost();
  return w;
}

void StdioLine::Close() {
  if (closed_) return;
  closed_ = true;
  stream_.Drain(kMostDrain);
  outTerminal_.Restore();
  inTerminal_.Restore();
  stream_.Release();
}

}  // namespace serial
