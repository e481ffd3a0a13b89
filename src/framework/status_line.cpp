/*
 * Works out the visit's minutes from the clock and the caller record, then paints the bar that
 * shows them; the minutes are updated even when the local display is off.
 */
#include "framework/status_line.h"

#include "framework/error_trap.h"
#include "framework/status_bar.h"

namespace framework {

void ComputeTimeFields(dropfiles::CallerRecord& rec, int nowMinuteOfDay) {
  int now = nowMinuteOfDay;
  // Past midnight: a start at minute 1430 seen at minute 10 counts as 1450, 20 minutes in.
  if (now < rec.DoorStartMinute) now += 1440;
  rec.NowMinute = static_cast<int16_t>(now);
  rec.DoorMinutes = static_cast<int16_t>(now - rec.DoorStartMinute);
  int used = now - rec.LogonMinute;
  if (used < 0) used += 1440;
  rec.TimeUsed = static_cast<int16_t>(used);
  int remaining = rec.TimeLeft - rec.DoorMinutes;
  rec.TimeRemaining = static_cast<int16_t>(remaining < 1 ? 0 : remaining);
}

void StatusLine(Door& door) {
  Trapped(TrapModule::kDisplay, [&] {
    dos::LocalTime t = door.clock.Now();
    ComputeTimeFields(door.session.Record, t.hour * 60 + t.minute);
    if (door.session.Record.LocalDisplay != -1) return;
    DrawStatusBar(door.screen, door.session, t);
  });
}

}  // namespace framework
