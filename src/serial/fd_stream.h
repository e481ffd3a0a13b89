#pragma once
// The byte stream under every descriptor line: reads that never wait, writes
// that give up on a caller who stops taking bytes, and the memory of a
// hang-up. The descriptors belong to whoever opened them; only the private
// non-blocking opening made for writing is closed here.
#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>

#include "dos/fd.h"
#include "serial/line.h"

namespace serial {

// A write that makes no progress for this long counts as a lost carrier.
inline constexpr std::chrono::milliseconds kStallLimit{30000};
// How long a closing line waits for its host to take what was sent.
inline constexpr std::chrono::milliseconds kMostDrain{1000};

// Whole milliseconds for poll, rounded up so that a wait is never a spin.
inline int MillisecondsOf(double seconds) {
  return seconds <= 0 ? 0 : static_cast<int>(seconds * 1000.0 + 0.999);
}

class FdStream {
 public:
  FdStream(int inFd, int outFd, std::chrono::milliseconds stallLimit = kStallLimit);
  ~FdStream();
  FdStream(const FdStream&) = delete;
  FdStream& operator=(const FdStream&) = delete;

  // Appends what is waiting now (one read's worth); never waits. False once
  // the stream has ended: end of stream, hang-up, reset or a read error.
  bool ReadWaiting(std::string& out);
  // The next byte received (0..255), or -1 when none is waiting.
  int TakeByte();
  // With nothing queued, reads what is waiting, which reveals a hang-up.
  // True once the stream has ended.
  bool CheckLost();
  // Writes every byte; false when the stream ended or stalled on the way.
  bool WriteAll(std::string_view bytes);

  // Waits up to `ms` for input (when none is queued) or the end of the
  // stream, which it then notes; kActivity at once when it has ended,
  // kCannot once released.
  LineWait Wait(int ms, bool inputQueued);
  // Until what was written has been read by the other end, at most `most`:
  // a socket's send queue or a pipe's content empty. A pseudo-terminal does
  // not tell what its host has still to read, so there the door waits in
  // proportion to its last output.
  void Drain(std::chrono::milliseconds most);

  bool Lost() const { return lost_; }
  bool HasQueued() const { return next_ < queue_.size(); }
  // Whether input and output were one device (by st_rdev) when the stream
  // was made.
  bool SameDevice() const { return sameDevice_; }
  void MarkLost() { lost_ = true; }
  // Stops using the descriptors; reads and writes do nothing afterwards.
  void Release();

 private:
  long WriteSome(std::string_view bytes);
  bool WaitWritable(std::chrono::steady_clock::time_point lastProgress);

  int inFd_;
  int writeFd_;        // the output descriptor or a private non-blocking opening of it
  dos::Fd ownWriter_;  // that opening, when there is one
  bool inSocket_ = false;
  bool outSocket_ = false;
  bool writeNonBlocking_ = false;
  bool released_ = false;
  bool lost_ = false;
  bool sameDevice_ = false;
  mode_t outType_ = 0;       // S_IFMT of the output, which its reopening shares
  int outPty_ = -1;          // the output is a pseudo-terminal: 1 yes, 0 no, -1 not known
  bool inputReady_ = false;  // the last wait's poll saw input and nothing else
  // The last check found the line quiet: a byte asked for right after it
  // (a key poll that first asks for the carrier) needs no second poll.
  bool justFoundQuiet_ = false;
  std::chrono::milliseconds stallLimit_;
  std::string queue_;
  size_t next_ = 0;
  size_t lastWrite_ = 0;  // bytes of the last WriteAll
};

}  // namespace serial
