#include "framework/status_bar.h"

namespace framework {

void DrawStatusBar(DoorContext& ctx, const dos::LocalTime&) {
  auto& con = ctx.Console;
  con.ShowCursor(false);
  con.SetViewport(1, 25);
  con.SetViewport(1, 23);
  con.SetColor(15, 0);
  con.GotoXY(ctx.CursorRow, ctx.CursorCol);
  con.ShowCursor(true);
}

}  // namespace framework
