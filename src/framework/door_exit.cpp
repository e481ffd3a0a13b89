#include "framework/door_exit.h"

#include <cmath>

#include "dropfiles/conversions.h"
#include "framework/banner_screen.h"
#include "framework/com.h"
#include "framework/door_print.h"
#include "framework/door_start.h"
#include "framework/error_trap.h"
#include "framework/write_back.h"

namespace framework {
namespace {

// (80 - length) / 2 rounded to the nearest integer, halves to even.
int CentringPad(std::string visible) {
  if (visible.size() > 78) visible.resize(78);
  return static_cast<int>(std::nearbyint((80.0 - static_cast<double>(visible.size())) / 2.0));
}

void Farewell(DoorContext& ctx) {
  const auto& rec = ctx.CallerRecord;
  bool ansi = rec.AnsiMode == -1;
  DoorNewLine(ctx, 1);
  std::string thanks = "Thank you for using ^" + rec.DoorName + "^";
  if (ansi) {
    DoorPrint(ctx, thanks, 14, 0, false, false, 0, 0, true, 1, 0, true);
  } else {
    int pad = CentringPad("Thank YOU FOR USING " + rec.DoorName);
    DoorPrint(ctx, std::string(pad, ' ') + thanks, 14, 0, false, false, 0, 0, true, 0, 0, true);
  }
  DoorNewLine(ctx, 1);
  std::string bbs = dropfiles::Trimmed(rec.BbsName);
  std::string wait = "Please wait while |" + bbs + "| reloads.";
  if (ansi) {
    DoorPrint(ctx, wait, 11, 0, false, false, 0, 0, false, 1, 0, true);
  } else {
    int pad = CentringPad("PLEASE WAIT WHILE " + bbs + " RELOADS.");
    DoorPrint(ctx, std::string(pad, ' ') + wait, 11, 0, false, false, 0, 0, false, 0, 0, true);
  }
  DoorPrint(ctx, " ", 15, 0, false, false, 0, 0, true);
}

}  // namespace

bool HasWord(const std::vector<std::string>& args, const std::string& word) {
  for (const auto& a : CommandWords(args)) {
    if (dropfiles::UpperCase(dropfiles::Trimmed(a)) == word) return true;
  }
  return false;
}

void DoorExit(DoorContext& ctx, const std::string& Farewell_) {
  Trapped(ctx, TrapModule::kLintex, [&] {
    auto& rec = ctx.CallerRecord;
    if (HasWord(ctx.Args, "LOCAL")) {
      ctx.Console.Write("\r\nReturning you to DOS\r\n");
    } else {
      if (dropfiles::UpperCase(Farewell_) == "Y") Farewell(ctx);
      // From here on the end is under way: a hang-up or signal must not
      // start it again.
      ctx.HandlingCarrierLoss = true;
      if (!WriteBack(ctx)) {
        ShowErrorBanner(ctx, "Error writing System File!!");
        Delay(ctx, 4);
      }
    }
    if (rec.LocalMode == 0) ComClose(ctx);
  });
  ctx.Console.Flush();
  throw ProgramEnd{0};
}

}  // namespace framework
