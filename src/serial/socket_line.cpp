#include "serial/socket_line.h"

#include <unistd.h>

namespace serial {

SocketLine::SocketLine(int fd, bool telnet, bool ownsFd, std::chrono::milliseconds stallLimit)
    : fd_(fd), telnet_(telnet), ownsFd_(ownsFd), stream_(fd, fd, stallLimit) {}

SocketLine::~SocketLine() { Close(); }

bool SocketLine::Send(std::string_view bytes) {
  if (closed_) return true;
  return telnet_ ? stream_.WriteAll(TelnetDecoder::Escape(bytes)) : stream_.WriteAll(bytes);
}

void SocketLine::Refill() {
  if (next_ < data_.size()) return;
  data_.clear();
  next_ = 0;
  if (!telnet_) {
    stream_.ReadWaiting(data_);
    return;
  }
  std::string raw, reply;
  stream_.ReadWaiting(raw);
  decoder_.Feed(raw, data_, reply);
  if (!reply.empty()) stream_.WriteAll(reply);
}

int SocketLine::ReadChar() {
  if (closed_) return 0;
  Refill();
  if (next_ >= data_.size()) return 0;
  return static_cast<unsigned char>(data_[next_++]);
}

bool SocketLine::CarrierLost() {
  if (!closed_) Refill();
  return stream_.Lost();
}

void SocketLine::Close() {
  if (closed_) return;
  closed_ = true;
  stream_.Release();
  if (ownsFd_) close(fd_);
}

}  // namespace serial
