#include "serial/tty_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace serial {
namespace {

void SerialMode(termios& t, int handshake) {
  dos::MakeRaw(t);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (handshake & kHandshakeXonXoff) t.c_iflag |= IXON | IXOFF;
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS | HUPCL);  // no HUPCL: closing keeps DTR up
  if (handshake & kHandshakeRtsCts) t.c_cflag |= CRTSCTS;
  t.c_cflag |= CREAD;
}

}  // namespace

TtyLine::TtyLine(dos::Fd fd) : fd_(std::move(fd)), stream_(fd_.get(), fd_.get()) {}

std::unique_ptr<TtyLine> TtyLine::Open(const std::string& path, int handshake, std::string& error) {
  // O_NONBLOCK: the open must not wait for a carrier; the descriptor is ours,
  // so it stays non-blocking.
  dos::Fd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) {
    error = "Cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<TtyLine> line(new TtyLine(std::move(fd)));
  if (!line->settings_.Take(line->fd_.get(), [handshake](termios& t) { SerialMode(t, handshake); })) {
    error = "Cannot use " + path + ": not a serial device";
    return nullptr;
  }
  // A device set to ignore the modem lines (CLOCAL) has no carrier to watch;
  // one without modem lines at all (a pseudo-terminal) shows loss as hang-up.
  int lines = 0;
  line->watchCarrier_ =
      !(line->settings_.Saved().c_cflag & CLOCAL) && ioctl(line->fd_.get(), TIOCMGET, &lines) == 0;
  return line;
}

TtyLine::~TtyLine() { Close(); }

bool TtyLine::CarrierGone() {
  if (stream_.Lost()) return true;
  int lines = 0;
  if (watchCarrier_ && ioctl(fd_.get(), TIOCMGET, &lines) == 0 && !(lines & TIOCM_CAR)) stream_.MarkLost();
  return stream_.Lost();
}

bool TtyLine::Send(std::string_view bytes) {
  if (closed_) return true;
  if (CarrierGone()) return false;
  return stream_.WriteAll(bytes);
}

int TtyLine::ReadChar() {
  if (closed_) return 0;
  int c = stream_.TakeByte();
  return c < 0 ? 0 : c;
}

bool TtyLine::CarrierLost() {
  if (closed_) return stream_.Lost();
  stream_.CheckLost();
  return CarrierGone();
}

LineWait TtyLine::Wait(double seconds) {
  if (closed_) return LineWait::kCannot;
  LineWait w = stream_.Wait(MillisecondsOf(seconds), stream_.HasQueued());
  if (w == LineWait::kActivity) stream_.CheckLost();
  // The modem's carrier line says nothing to poll.
  return CarrierGone() ? LineWait::kActivity : w;
}

void TtyLine::Close() {
  if (closed_) return;
  closed_ = true;
  stream_.Drain(kMostDrain);
  settings_.Restore();
  stream_.Release();
  fd_.Close();
}

}  // namespace serial
