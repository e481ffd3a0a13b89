#include "framework/door_print.h"

#include <algorithm>

#include "dropfiles/conversions.h"
#include "framework/ansi_color.h"
#include "framework/color_codes.h"
#include "framework/com.h"
#include "framework/error_trap.h"
#include "framework/status_line.h"

namespace framework {

std::string SignedText(long long n) { return dropfiles::TextOf(n); }

PrintOutput ComposeDoorPrint(DoorContext& ctx, std::string_view Text, const PrintArgs& a) {
  const auto& rec = ctx.CallerRecord;
  if (a.Row != 0) ctx.CursorRow = a.Row;
  if (a.Col != 0) ctx.CursorCol = a.Col;

  std::string text(Text);
  if (a.CaseMode == 1) text = dropfiles::UpperCase(text);
  if (a.CaseMode == -1) text = dropfiles::LowerCase(text);

  ColoredText ct = ApplyColorCodes(text, a.Fore, a.Back, a.Blink, rec.ColorMode, a.Codes);

  ctx.CursorRow = std::clamp(ctx.CursorRow, 1, kTextRows);
  ctx.CursorCol = std::clamp(ctx.CursorCol, 1, console::kCols);
  size_t len = ct.Visible.size();
  if (a.Center == 1 && len <= 80) {
    int spare = 80 - static_cast<int>(len);
    ctx.CursorCol = spare <= 1 ? 1 : spare / 2;
  }

  PrintOutput out;
  out.Row = ctx.CursorRow;
  out.Col = ctx.CursorCol;
  out.VisibleLength = len;
  if (rec.AnsiMode == -1) {
    out.Output = std::string(1, kEsc) + "[" + std::to_string(ctx.CursorRow) + ";" +
                 std::to_string(ctx.CursorCol) + "f" +
                 (rec.ColorMode == -1 ? ct.Colored : ct.Visible) + kAnsiReset;
  } else {
    out.Output = ct.Visible;
  }
  return out;
}

void DoorPrint(DoorContext& ctx, std::string_view Text, int Fore, int Back, bool Blink, bool Beep,
               int Row, int Col, bool NewLine, int Center, int CaseMode, bool Codes) {
  Trapped(ctx, TrapModule::kDisplay, [&] {
    PrintArgs args{Fore, Back, Blink, Beep, Row, Col, NewLine, Center, CaseMode, Codes};
    PrintOutput out = ComposeDoorPrint(ctx, Text, args);
    const auto& rec = ctx.CallerRecord;
    if (rec.LocalDisplay == -1) {
      ctx.Console.GotoXY(out.Row, out.Col);
      ctx.Console.Write(out.Output);
    }
    if (rec.LocalMode == 0) {
      if (Beep) out.Output += '\x07';
      ComSendString(ctx, out.Output);
    }
    ctx.CursorCol =
        std::min<int>(ctx.CursorCol + static_cast<int>(out.VisibleLength), console::kCols);
    if (NewLine) DoorNewLine(ctx, 1);
    ctx.Console.SetColor(15, 0);
    ServeCarrierEvent(ctx);
  });
}

void DoorNewLine(DoorContext& ctx, int Count) {
  Trapped(ctx, TrapModule::kDisplay, [&] {
    if (Count < 1) return;
    const auto& rec = ctx.CallerRecord;
    for (int i = 0; i < Count; ++i) {
      if (rec.LocalMode == 0) ComSendString(ctx, "\r\n");
      if (rec.LocalDisplay == -1) ctx.Console.Write("\r\n");
      ctx.CursorRow += 1;
      if (ctx.CursorRow > kTextRows) {
        if (ctx.InputText != "\r" && rec.LocalMode == 0) ComSendString(ctx, "\r\n");
        ctx.CursorRow = kTextRows;
      }
    }
    ctx.CursorCol = 1;
    ServeCarrierEvent(ctx);
  });
}

void DoorCls(DoorContext& ctx, int Back) {
  Trapped(ctx, TrapModule::kDisplay, [&] {
    const auto& rec = ctx.CallerRecord;
    ctx.CursorRow = 1;
    ctx.CursorCol = 1;
    if (Back >= 8 && Back <= 31) Back %= 8;
    if (Back < 0 || Back > 31) Back = 0;
    std::string clear = ColorPrefix(15, Back, rec.ColorMode) + "\x1b[2J";
    if (rec.LocalMode == 0) ComSendString(ctx, rec.AnsiMode == -1 ? clear : std::string("\f"));
    if (rec.LocalDisplay == -1) {
      ctx.Console.GotoXY(1, 1);
      if (rec.AnsiMode == -1) {
        ctx.Console.Write(clear + "\r\n");
      } else {
        ctx.Console.SetColor(15, Back);
        ctx.Console.Clear();
      }
      StatusLine(ctx);
    }
    ServeCarrierEvent(ctx);
  });
}

}  // namespace framework
