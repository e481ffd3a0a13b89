#pragma once
// The serial-kit operations as the framework calls them, over the caller's
// link, and the carrier-loss event.
#include <string_view>

#include "framework/caller_link.h"

namespace framework {

// Sends every byte; a carrier lost while sending abandons the rest and raises
// the carrier-loss event (served by ServeCarrierEvent).
void ComSendString(CallerLink& link, std::string_view text);
int ComReadChar(CallerLink& link);
bool ComCarrierLost(CallerLink& link);
// Hands the line back; the link is closed from then on.
void ComClose(CallerLink& link);

void ArmCarrierEvent(CallerLink& link);

// Thrown between two of the framework's steps when the visit must end early;
// RunVisit, where the visit began, ends it.
struct VisitInterrupted {
  enum Cause { kCarrierLost, kSignal } cause;
};

// Throws VisitInterrupted when the event is armed and pending, or when a
// termination signal arrived, while the visit runs; called between the
// framework's steps.
void ServeCarrierEvent(CallerLink& link);

}  // namespace framework
