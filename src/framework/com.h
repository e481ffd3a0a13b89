#pragma once
// The serial-kit operations as the framework calls them, over ctx.Line, and
// the carrier-loss event.
#include <string_view>

#include "framework/door_context.h"

namespace framework {

// Sends every byte; a carrier lost while sending abandons the rest and raises
// the carrier-loss event (served by ServeCarrierEvent).
void ComSendString(DoorContext& ctx, std::string_view text);
int ComReadChar(DoorContext& ctx);
bool ComCarrierLost(DoorContext& ctx);
void ComClose(DoorContext& ctx);

void ArmCarrierEvent(DoorContext& ctx);
// Runs CarrierLost when the event is armed and pending, or when a termination
// signal arrived; called between the framework's steps.
void ServeCarrierEvent(DoorContext& ctx);

// Ends the door: tells the sysop, writes the drop file back, never returns.
[[noreturn]] void CarrierLost(DoorContext& ctx);

}  // namespace framework
