#include "serial/socket_line.h"

#include <unistd.h>

namespace serial {
namespace {

// 4 MiB at the stream's read size.
constexpr int kMostReadsPerRefill = 1024;

}  // namespace

SocketLine::SocketLine(int fd, bool telnet, bool ownsFd, std::chrono::milliseconds stallLimit)
    : telnet_(telnet), owned_(ownsFd ? fd : -1), stream_(fd, fd, stallLimit) {}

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
  // What is waiting is decoded until a data byte turns up, so negotiations
  // never stand between the caller and a key; one read at a time keeps the
  // memory bounded, and a cap on the reads per call keeps a peer that never
  // stops negotiating from holding the door.
  std::string raw, reply;
  for (int reads = 0; reads < kMostReadsPerRefill && data_.empty(); ++reads) {
    raw.clear();
    if (!stream_.ReadWaiting(raw) || raw.empty()) break;
    decoder_.Feed(raw, data_, reply);
    if (!reply.empty()) {
      stream_.WriteAll(reply);
      reply.clear();
    }
  }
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

LineWait SocketLine::Wait(double seconds) {
  if (closed_) return LineWait::kCannot;
  LineWait w = stream_.Wait(MillisecondsOf(seconds), next_ < data_.size());
  if (w == LineWait::kActivity) Refill();
  return w;
}

void SocketLine::Close() {
  if (closed_) return;
  closed_ = true;
  stream_.Drain(kMostDrain);
  stream_.Release();
  owned_.Close();
}

}  // namespace serial
