#include "framework/get_key.h"

#include "framework/com.h"
#include "framework/error_trap.h"

namespace framework {

void GetKey(DoorContext& ctx) {
  Trapped(ctx, TrapModule::kLintex, [&] {
    ctx.InputText.clear();
    ServeCarrierEvent(ctx);
    std::string w;
    if (ctx.CallerRecord.LocalMode == 0) {
      if (ComCarrierLost(ctx)) CarrierLost(ctx);
      w = std::string(1, static_cast<char>(ComReadChar(ctx)));
      if (ctx.FossilMode == 1 && w == "*") w.clear();
      if (w == std::string(1, '\0')) w.clear();
    } else {
      w = ctx.Console.ReadKey();
    }
    ctx.InputText = w;
  });
}

}  // namespace framework
