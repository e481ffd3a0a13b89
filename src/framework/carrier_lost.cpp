#include "console/console.h"
#include "framework/com.h"
#include "framework/door_exit.h"
#include "framework/door_print.h"
#include "framework/error_trap.h"

namespace framework {

void CarrierLost(DoorContext& ctx) {
  ctx.HandlingCarrierLoss = true;  // its own output may find the line dead again
  Trapped(ctx, TrapModule::kLintex, [&] {
    auto& rec = ctx.CallerRecord;
    if (rec.LocalDisplay == -1) {
      DoorCls(ctx, 0);
      ctx.Console.SetColor(12, 0);
      ctx.Console.GotoXY(10, 20);
      ctx.Console.Write("Carrier lost ...");
      ctx.Console.SetColor(11, 0);
      ctx.Console.Write(" Loading " + rec.BbsName + "\r\n");
    }
  });
  DoorExit(ctx, "N");  // which arms the same trap itself
}

}  // namespace framework
