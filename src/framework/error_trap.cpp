/*
 * For the kLintex module the local screen is cleared before the report is made.
 */
#include "framework/error_trap.h"

#include "framework/error_report.h"

namespace framework {

void TrapReport(DoorContext& ctx, TrapModule module, int ErrNum, int ErrLine) {
  if (module == TrapModule::kLintex) ctx.Console.Clear();
  ErrorReport(ctx, ErrNum, ErrLine);
}

}  // namespace framework
