#pragma once
// The caller's line: one class per transport behind this interface.
#include <memory>
#include <string_view>

namespace serial {

// What a wait on the line saw.
enum class LineWait {
  kCannot,    // the line has nothing to wait on: the caller sleeps instead
  kQuiet,     // the time passed without a byte or a hang-up
  kActivity,  // a byte arrived or the line ended (CarrierLost tells which)
};

class Line {
 public:
  virtual ~Line() = default;
  // Sends every byte in order; false when the carrier was lost while sending
  // (the rest is abandoned).
  virtual bool Send(std::string_view bytes) = 0;
  // The next received byte, 0 when none is waiting. Never waits.
  virtual int ReadChar() = 0;
  // Nonzero when the carrier is gone.
  virtual bool CarrierLost() = 0;
  // Hands the line back as it was found; the connection stays up. What was
  // sent is first left to reach the host (at most a second).
  virtual void Close() = 0;
  // Waits up to `seconds` on the line itself, so that a hang-up is seen the
  // moment it happens.
  virtual LineWait Wait(double seconds) {
    (void)seconds;
    return LineWait::kCannot;
  }
};

// The closed kit: sends nothing, reads 0, never loses the carrier.
std::unique_ptr<Line> ClosedLine();

}  // namespace serial
