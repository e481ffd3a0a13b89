#pragma once
// The caller's line: one class per transport behind this interface.
#include <memory>
#include <string_view>

namespace serial {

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
  // Hands the line back as it was found; the connection stays up.
  virtual void Close() = 0;
};

// The closed kit: sends nothing, reads 0, never loses the carrier.
std::unique_ptr<Line> ClosedLine();

}  // namespace serial
