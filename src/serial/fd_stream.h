#pragma once
// The byte stream under every descriptor line: reads that never wait, writes
// that give up on a caller who stops taking bytes, and the memory of a
// hang-up. The descriptors belong to whoever opened them; only the private
// non-blocking opening made for writing is closed here.
#include <chrono>
#include <string>
#include <string_view>

namespace serial {

// A write that makes no progress for this long counts as a lost carrier.
inline constexpr std::chrono::milliseconds kStallLimit{30000};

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

  bool Lost() const { return lost_; }
  void MarkLost() { lost_ = true; }
  // Stops using the descriptors; reads and writes do nothing afterwards.
  void Release();

 private:
  long WriteSome(std::string_view bytes);
  bool WaitWritable(std::chrono::steady_clock::time_point lastProgress);

  int inFd_;
  int writeFd_;           // the output descriptor or a private non-blocking opening of it
  bool ownWriteFd_ = false;
  bool inSocket_ = false;
  bool outSocket_ = false;
  bool writeNonBlocking_ = false;
  bool released_ = false;
  bool lost_ = false;
  std::chrono::milliseconds stallLimit_;
  std::string queue_;
  size_t next_ = 0;
};

}  // namespace serial
