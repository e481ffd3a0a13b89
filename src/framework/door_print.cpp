/*
 * Turns text and print settings into bytes once, then sends the same bytes to the local console
 * and the caller. LocalDisplay gates the first and LocalMode the second. The cursor kept in Screen
 * is the shared state: composing places it, and the print and new-line routines move it on, even
 * when no output goes anywhere. Run-time errors leave here marked as kDisplay, and carrier events
 * are served after the output.
 */
#include "framework/door_print.h"

#include <algorithm>

#include "dos/basic_text.h"
#include "framework/ansi_color.h"
#include "framework/color_codes.h"
#include "framework/com.h"
#include "framework/error_trap.h"
#include "framework/status_line.h"

namespace framework {

std::string SignedText(long long n) { return dos::TextOf(n); }

PrintOutput ComposeDoorPrint(Screen& screen, const dropfiles::CallerRecord& rec, std::string_view Text,
                             const PrintArgs& a) {
  if (a.Row != 0) screen.CursorRow = a.Row;
  if (a.Col != 0) screen.CursorCol = a.Col;

  std::string text(Text);
  if (a.Case == LetterCase::kUpper) text = dos::UpperCase(text);
  if (a.Case == LetterCase::kLower) text = dos::LowerCase(text);

  ColoredText ct = ApplyColorCodes(text, a.Fore, a.Back, a.Blink, rec.ColorMode, a.Codes);

  // Clamped after the requested position is applied, so an out-of-range row or column lands on the
  // nearest text cell.
  screen.CursorRow = std::clamp(screen.CursorRow, 1, kLastTextRow);
  screen.CursorCol = std::clamp(screen.CursorCol, 1, console::kCols);
  size_t len = ct.Visible.size();
  // The length is that of the visible text, without colour codes. Eleven characters leave 69
  // spare, so the print starts at column 34; 79 or 80 characters start at column 1. Longer text
  // keeps its column.
  if (a.Center == Centring::kCentred && len <= 80) {
    int spare = 80 - static_cast<int>(len);
    screen.CursorCol = spare <= 1 ? 1 : spare / 2;
  }

  PrintOutput out;
  out.Row = screen.CursorRow;
  out.Col = screen.CursorCol;
  out.VisibleLength = len;
  if (rec.AnsiMode == -1) {
    out.Output = std::string(1, kEsc) + "[" + std::to_string(screen.CursorRow) + ";" +
                 std::to_string(screen.CursorCol) + "f" + (rec.ColorMode == -1 ? ct.Colored : ct.Visible) +
                 kAnsiReset;
  } else {
    // Without ANSI no position is sent, so Row and Col only change the tracked cursor.
    out.Output = ct.Visible;
  }
  return out;
}

void DoorPrint(Door& door, std::string_view Text, const PrintArgs& args) {
  Trapped(TrapModule::kDisplay, [&] {
    auto& screen = door.screen;
    const auto& rec = door.session.Record;
    PrintOutput out = ComposeDoorPrint(screen, rec, Text, args);
    if (rec.LocalDisplay == -1 && screen.Console.Seen()) {
      screen.Console.GotoXY(out.Row, out.Col);
      screen.Console.Write(out.Output);
    }
    if (rec.LocalMode == 0) {
      // Added after the local write, so the BEL goes to the caller only.
      if (args.Beep) out.Output += '\x07';
      ComSendString(door.link, out.Output);
    }
    // The column stops at the right edge instead of wrapping: 20 characters from column 70 leave
    // it at kCols.
    screen.CursorCol = std::min<int>(screen.CursorCol + static_cast<int>(out.VisibleLength), console::kCols);
    if (args.NewLine) DoorNewLine(door, 1);
    screen.Console.SetColor(15, 0);
    ServeCarrierEvent(door.link);
  });
}

void DoorNewLine(Door& door, int Count) {
  Trapped(TrapModule::kDisplay, [&] {
    if (Count < 1) return;
    auto& screen = door.screen;
    const auto& rec = door.session.Record;
    for (int i = 0; i < Count; ++i) {
      if (rec.LocalMode == 0) ComSendString(door.link, "\r\n");
      if (rec.LocalDisplay == -1 && screen.Console.Seen()) screen.Console.Write("\r\n");
      screen.CursorRow += 1;
      if (screen.CursorRow > kLastTextRow) {
        if (door.link.InputText != "\r" && rec.LocalMode == 0) ComSendString(door.link, "\r\n");
        // The tracked row stays on the last text row, however many lines follow.
        screen.CursorRow = kLastTextRow;
      }
    }
    screen.CursorCol = 1;
    ServeCarrierEvent(door.link);
  });
}

void DoorCls(Door& door, int Back) {
  Trapped(TrapModule::kDisplay, [&] {
    auto& screen = door.screen;
    const auto& rec = door.session.Record;
    HomeCursor(screen);
    // Folds 8 to 31 onto the eight base colours, so 20 becomes 4; the next line turns values
    // outside 0 to 31 into 0.
    if (Back >= 8 && Back <= 31) Back %= 8;
    if (Back < 0 || Back > 31) Back = 0;
    std::string clear = ColorPrefix(15, Back, rec.ColorMode) + "\x1b[2J";
    if (rec.LocalMode == 0) ComSendString(door.link, rec.AnsiMode == -1 ? clear : std::string("\f"));
    if (rec.LocalDisplay == -1) {
      if (screen.Console.Seen()) {
        screen.Console.GotoXY(1, 1);
        if (rec.AnsiMode == -1) {
          screen.Console.Write(clear + "\r\n");
        } else {
          screen.Console.SetColor(15, Back);
          screen.Console.Clear();
        }
      }
      StatusLine(door);  // the time fields, even when no one sees the bar
    }
    ServeCarrierEvent(door.link);
  });
}

void HomeCursor(Screen& screen) {
  screen.CursorRow = 1;
  screen.CursorCol = 1;
}

void FollowConsoleCursor(Screen& screen) {
  screen.CursorRow = std::clamp(screen.Console.Row(), 1, kLastTextRow);
  screen.CursorCol = screen.Console.Col();
}

}  // namespace framework
