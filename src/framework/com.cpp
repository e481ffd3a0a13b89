#include "framework/com.h"

#include "dos/signals.h"

namespace framework {

void ComSendString(CallerLink& link, std::string_view text) { link.Pending += text; }

void ComFlush(CallerLink& link) {
  if (link.Pending.empty()) return;
  std::string bytes = std::move(link.Pending);
  link.Pending.clear();
  if (!link.Line->Send(bytes)) link.CarrierEventPending = true;
}

int ComReadChar(CallerLink& link) { return link.Line->ReadChar(); }

bool ComCarrierLost(CallerLink& link) { return link.Line->CarrierLost(); }

void ComClose(CallerLink& link) {
  ComFlush(link);
  link.Line->Close();
  link.Line = serial::ClosedLine();
  link.Phase = LinkPhase::kClosed;
}

void ArmCarrierEvent(CallerLink& link) { link.CarrierEventArmed = true; }

void ServeCarrierEvent(CallerLink& link) {
  if (link.Phase != LinkPhase::kOpen) return;
  if (dos::PendingSignal() != 0) {
    // A termination request from the BBS or the sysop: in a remote run the
    // caller's data still go back as after a hang-up.
    throw VisitInterrupted{link.CarrierEventArmed ? VisitInterrupted::kCarrierLost
                                                  : VisitInterrupted::kSignal};
  }
  if (link.CarrierEventArmed && link.CarrierEventPending) {
    throw VisitInterrupted{VisitInterrupted::kCarrierLost};
  }
}

}  // namespace framework
