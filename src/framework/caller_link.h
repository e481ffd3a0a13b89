#pragma once
// The caller's link: the line, where the visit stands, the carrier-loss event
// and the last key.
#include <memory>
#include <string>

#include "serial/line.h"

namespace framework {

enum class LinkPhase {
  kOpen,         // the visit runs (on the closed kit in a local run or before the line opens)
  kCarrierLost,  // the carrier loss is being handled
  kExiting,      // the exit has begun: a hang-up or signal must not start it again
  kClosed,       // the line is handed back
};

struct CallerLink {
  std::unique_ptr<serial::Line> Line = serial::ClosedLine();
  LinkPhase Phase = LinkPhase::kOpen;
  bool CarrierEventArmed = false;
  bool CarrierEventPending = false;
  std::string Pending;    // composed for the caller, sent at the next ComFlush
  std::string InputText;  // the text of the last key GetKey found, "" when none
};

}  // namespace framework
