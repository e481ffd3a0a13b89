#include "framework/line_open.h"

#include <unistd.h>

#include "dos/run_error.h"
#include "framework/banner_screen.h"
#include "framework/door_exit.h"
#include "framework/door_print.h"
#include "framework/text_file.h"
#include "serial/line_factory.h"

namespace framework {
namespace {

constexpr int kHandshake = 3;  // XON/XOFF and RTS/CTS
constexpr int kFossilAnswered = 6484;

// A line the sysop named that cannot be had: said where a sysop looks, then
// the error report (which logs it).
[[noreturn]] void LineUnavailable(const std::string& why) {
  std::string text = "oraclum: " + why + "\n";
  if (::write(2, text.data(), text.size()) < 0) { /* nothing more to do */ }
  throw dos::RunError(dos::kDeviceUnavailable);
}

}  // namespace

void OpenLine(DoorContext& ctx) {
  const auto& rec = ctx.CallerRecord;
  serial::LineChoice choice = serial::ChooseLine(ctx.Args, ctx.GetEnv, rec.ComPort, ctx.Door32Handle);
  serial::OpenResult opened = serial::ComOpen(choice, kHandshake);
  ctx.Line = std::move(opened.line);
  ctx.LineOpen = opened.opened;
  if (!opened.opened && !opened.error.empty()) LineUnavailable(opened.error);
  if (ctx.FossilMode == 1) {
    ctx.FossilStatus = opened.opened ? kFossilAnswered : 0;
    if (ctx.FossilStatus != kFossilAnswered) {
      DoorCls(ctx, 0);
      DoorPrint(ctx, "Fossil driver not initialized!", 12, 0, true, false, 10, 1, true, 1, 0, false);
      Delay(ctx, 5);
      DoorExit(ctx, "Y");
    }
  }
}

}  // namespace framework
