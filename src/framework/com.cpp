#include "framework/com.h"

#include "dos/signals.h"
#include "framework/door_exit.h"

namespace framework {

void ComSendString(DoorContext& ctx, std::string_view text) {
  if (!ctx.LineOpen || text.empty()) return;
  if (!ctx.Line->Send(text)) ctx.CarrierEventPending = true;
}

int ComReadChar(DoorContext& ctx) { return ctx.LineOpen ? ctx.Line->ReadChar() : 0; }

bool ComCarrierLost(DoorContext& ctx) { return ctx.LineOpen && ctx.Line->CarrierLost(); }

void ComClose(DoorContext& ctx) {
  if (!ctx.LineOpen) return;
  ctx.Line->Close();
  ctx.LineOpen = false;
}

void ArmCarrierEvent(DoorContext& ctx) { ctx.CarrierEventArmed = true; }

void ServeCarrierEvent(DoorContext& ctx) {
  if (ctx.HandlingCarrierLoss) return;
  if (dos::PendingSignal() != 0) {
    // A termination request from the BBS or the sysop: in a remote run the
    // caller's data still go back as after a hang-up.
    if (ctx.CallerRecord.LocalMode == 0 && ctx.CarrierEventArmed) CarrierLost(ctx);
    ctx.HandlingCarrierLoss = true;
    // Before a drop file was read there is nothing to write back: the
    // start-up's own failure screens just end.
    if (ctx.CallerRecord.DropFileType == dropfiles::kNoDropFile && !HasWord(ctx.Args, "LOCAL")) {
      ComClose(ctx);
      ctx.Console.Flush();
      throw ProgramEnd{0};
    }
    DoorExit(ctx, "N");
  }
  if (ctx.CarrierEventArmed && ctx.CarrierEventPending) CarrierLost(ctx);
}

}  // namespace framework
