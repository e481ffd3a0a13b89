#include "serial/fd_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "dos/descriptor.h"
#include "dos/signals.h"

namespace serial {
namespace {

constexpr size_t kChunk = 512;  // not above PIPE_BUF: a polled pipe write never blocks
constexpr size_t kReadChunk = 4096;

// O_NONBLOCK belongs to the open file description the BBS shares with us, so
// it is set only on an opening of our own. Devices and pipes can be opened
// again through /proc; anything else is written with a poll first.
dos::Fd OpenPrivateWriter(int fd, const struct stat& st) {
  if (!(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return dos::Fd();
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  return dos::Fd(open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
}

// A caller gone from a pipe must not end the program through SIGPIPE, even
// where the program's handlers were not installed.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    sigprocmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeHeld() {
    if (!wasPending_) {
      timespec zero{};
      while (sigtimedwait(&pipe_, nullptr, &zero) > 0) {
      }
    }
    sigprocmask(SIG_SETMASK, &old_, nullptr);
  }

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool wasPending_ = false;
};

}  // namespace

FdStream::FdStream(int inFd, int outFd, std::chrono::milliseconds stallLimit)
    : inFd_(inFd), writeFd_(outFd), stallLimit_(stallLimit) {
  struct stat in {
  }, out{};
  bool inSeen = fstat(inFd, &in) == 0, outSeen = fstat(outFd, &out) == 0;
  inSocket_ = inSeen && dos::IsSocket(in);
  outSocket_ = outSeen && dos::IsSocket(out);
  sameDevice_ = inSeen && outSeen && dos::SameDevice(in, out);
  if (outSeen) outType_ = out.st_mode & S_IFMT;
#ifdef __linux__
  if (outSeen) outPty_ = dos::IsPseudoTerminal(out);
#endif
  if (outSocket_) return;  // send() takes MSG_DONTWAIT per call
  int flags = fcntl(outFd, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) {
    writeNonBlocking_ = true;
    return;
  }
  if (outSeen) ownWriter_ = OpenPrivateWriter(outFd, out);
  if (ownWriter_.valid()) {
    writeFd_ = ownWriter_.get();
    writeNonBlocking_ = true;
  }
}

FdStream::~FdStream() { Release(); }

void FdStream::Release() {
  ownWriter_.Close();
  released_ = true;
}

bool FdStream::ReadWaiting(std::string& out) {
  if (lost_) return false;
  if (released_) return true;
  // The wait's poll just saw input: asking again would say the same.
  if (!std::exchange(inputReady_, false)) {
    pollfd p{inFd_, POLLIN, 0};
    int r = poll(&p, 1, 0);
    if (r < 0) {
      if (errno == EINTR || errno == EAGAIN) return true;
      lost_ = true;
      return false;
    }
    if (r == 0) return true;
    if (!(p.revents & POLLIN)) {
      // Hang-up, error or a descriptor that is not open, with nothing to read.
      lost_ = true;
      return false;
    }
  }
  char buf[kReadChunk];
  ssize_t n = inSocket_ ? recv(inFd_, buf, sizeof buf, MSG_DONTWAIT) : read(inFd_, buf, sizeof buf);
  if (n > 0) {
    out.append(buf, static_cast<size_t>(n));
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  lost_ = true;  // end of stream, EIO, ECONNRESET, ...
  return false;
}

bool FdStream::CheckLost() {
  justFoundQuiet_ = false;
  if (next_ >= queue_.size()) {
    queue_.clear();
    next_ = 0;
    ReadWaiting(queue_);
    justFoundQuiet_ = !lost_ && queue_.empty();
  }
  return lost_;
}

int FdStream::TakeByte() {
  if (!std::exchange(justFoundQuiet_, false)) CheckLost();
  if (next_ >= queue_.size()) return -1;
  return static_cast<unsigned char>(queue_[next_++]);
}

long FdStream::WriteSome(std::string_view bytes) {
  size_t n = bytes.size();
  ssize_t w;
  int err = 0;
  if (outSocket_) {
    w = send(writeFd_, bytes.data(), n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (w < 0) err = errno;
  } else {
    if (!writeNonBlocking_) {
      pollfd p{writeFd_, POLLOUT, 0};
      if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLOUT)) return 0;
      if (n > kChunk) n = kChunk;
    }
    if (dos::SigpipeIgnored()) {
      w = write(writeFd_, bytes.data(), n);
      if (w < 0) err = errno;
    } else {
      SigpipeHeld held;
      w = write(writeFd_, bytes.data(), n);
      if (w < 0) err = errno;  // before the guard's own calls change it
    }
  }
  if (w >= 0) return static_cast<long>(w);
  if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) return 0;
  return -1;
}

bool FdStream::WaitWritable(std::chrono::steady_clock::time_point lastProgress) {
  using namespace std::chrono;
  for (;;) {
    // A termination request must not wait behind a stuck caller, also when
    // it arrived before the wait began.
    if (dos::PendingSignal() != 0) return false;
    auto left = duration_cast<milliseconds>(stallLimit_ - (steady_clock::now() - lastProgress));
    if (left.count() <= 0) return false;
    pollfd p{writeFd_, POLLOUT, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) continue;  // the loop checks the limit
    // Hang-up or error (a pipe without reader says POLLOUT as well).
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    return true;
  }
}

bool FdStream::WriteAll(std::string_view bytes) {
  if (lost_) return false;
  if (released_) return true;
  lastWrite_ = bytes.size();
  auto lastProgress = std::chrono::steady_clock::now();
  while (!bytes.empty()) {
    long w = WriteSome(bytes);
    if (w > 0) {
      bytes.remove_prefix(static_cast<size_t>(w));
      lastProgress = std::chrono::steady_clock::now();
      continue;
    }
    if (w < 0 || !WaitWritable(lastProgress)) {
      lost_ = true;
      return false;
    }
  }
  return true;
}

LineWait FdStream::Wait(int ms, bool inputQueued) {
  if (released_) return LineWait::kCannot;
  if (lost_) return LineWait::kActivity;
  // With input queued, only the end is waited for: the descriptor stays
  // readable until the queue is taken.
  pollfd fds[2] = {{inFd_, static_cast<short>(POLLRDHUP | (inputQueued ? 0 : POLLIN)), 0},
                   {dos::SignalWakeFd(), POLLIN, 0}};
  // Checked after the wake pipe exists: a signal from now on wakes the poll.
  if (dos::PendingSignal() != 0) return LineWait::kQuiet;
  inputReady_ = false;
  justFoundQuiet_ = false;
  int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
  if (r < 0) return errno == EINTR ? LineWait::kQuiet : (lost_ = true, LineWait::kActivity);
  pollfd& p = fds[0];
  if (r == 0 || p.revents == 0) return LineWait::kQuiet;
  inputReady_ = p.revents == POLLIN;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) {
    // What the caller typed before hanging up is still theirs.
    if (!inputQueued && (p.revents & POLLIN)) CheckLost();
    lost_ = true;
  }
  return LineWait::kActivity;
}

namespace {

// Bytes written to `fd` that its reader has not taken yet, or -1 when the
// descriptor does not say. `pty` is whether it is a pseudo-terminal, when
// that was asked (-1: not yet).
// `type` is the descriptor's S_IFMT, seen when the stream was made (0: not seen).
int Unread(int fd, mode_t type, bool socket, int& pty) {
  if (type == 0) return -1;
  int n = 0;
  if (socket) return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : -1;  // SIOCOUTQ
  if (S_ISFIFO(type)) return ioctl(fd, FIONREAD, &n) == 0 ? n : -1;
  // A serial port counts what its UART has still to send; a pseudo-terminal
  // always says 0, whatever its host has not read.
  if (S_ISCHR(type) && pty != 1 && dos::IsTerminal(fd)) {
    if (pty < 0) pty = dos::IsPseudoTerminal(fd) ? 1 : 0;
    if (pty == 0) return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : -1;
  }
  return -1;
}

// Time for a host that relays a pseudo-terminal byte by byte to take it.
constexpr std::chrono::microseconds kPerByteOnATerminal{2000};

}  // namespace

void FdStream::Drain(std::chrono::milliseconds most) {
  using namespace std::chrono;
  if (lost_ || released_) return;
  auto until = steady_clock::now() + most;
  constexpr auto kStep = milliseconds(5);
  int unread;
  int pty = outPty_;
  while ((unread = Unread(writeFd_, outType_, outSocket_, pty)) > 0 && steady_clock::now() < until) {
    if (dos::PendingSignal() != 0) return;
    std::this_thread::sleep_for(kStep);
  }
  if (unread < 0 && pty < 0) pty = dos::IsPseudoTerminal(writeFd_) ? 1 : 0;
  if (unread < 0 && pty == 1) {
    auto linger = std::min<steady_clock::duration>(kPerByteOnATerminal * lastWrite_, most);
    auto end = steady_clock::now() + linger;
    // One wait, not a sleep loop: it ends early when the host closes its
    // side (POLLHUP) or a termination signal arrives.
    pollfd fds[2] = {{writeFd_, 0, 0}, {dos::SignalWakeFd(), POLLIN, 0}};
    while (dos::PendingSignal() == 0) {
      auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
      if (left <= 0) break;
      int r = poll(fds, fds[1].fd >= 0 ? 2 : 1, static_cast<int>(left));
      if (r > 0 || (r < 0 && errno != EINTR)) break;
    }
  }
  lastWrite_ = 0;
}

}  // namespace serial
