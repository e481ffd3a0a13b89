#pragma once
// The serial-kit operations as the framework calls them, over the caller's
// link, and the carrier-loss event.
#include <string_view>

#include "framework/caller_link.h"

namespace framework {

// Adds the text to what goes to the caller at the next ComFlush, so that a
// screen goes out in one piece.
void ComSendString(CallerLink& link, std::string_view text);
// Sends every byte composed so far; a carrier lost while sending abandons
// the rest and raises the carrier-loss event (served by ServeCarrierEvent).
void ComFlush(CallerLink& link);
int ComReadChar(CallerLink& link);
bool ComCarrierLost(CallerLink& link);
// Sends what is composed, then hands the line back; the link is closed from
// then on.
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
