/*
 * Times pauses by polling the keyboard, the signal flag and the calendar clock in turn; each way
 * out is a thrown ViewerExit, so the stack unwinds before the program ends.
 */
#include "viewer/waits.h"

#include "dos/signals.h"

namespace viewer {

int64_t CalendarSeconds(const dos::LocalTime& t) {
  // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
  int64_t y = t.year - (t.month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  // Years start in March here, so a leap day falls last: March is month 0, February month 11 of
  // the year before.
  int64_t mp = (t.month + 9) % 12;
  // For April 1, mp is 1 and 155 / 5 = 31, the days of March before it.
  int64_t doy = (153 * mp + 2) / 5 + t.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  int64_t days = era * 146097 + doe - 719468;
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

bool WaitForKeyOrDelay(Viewer& v, int seconds) {
  v.console.Flush();
  int64_t start = CalendarSeconds(v.clock.Now());
  for (;;) {
    if (v.console.KeyWaiting()) return true;
    if (dos::PendingSignal() != 0) EndViewer(kSignalExitCode);
    if (CalendarSeconds(v.clock.Now()) - start >= seconds) return false;
    v.clock.Sleep(kKeyPollSeconds);
  }
}

void DiscardKey(Viewer& v) {
  v.console.ReadKey();
  if (v.console.KeyWaiting()) v.console.ReadKey();
}

void WaitOrKey(Viewer& v) {
  if (!WaitForKeyOrDelay(v, v.state.DelaySecs)) return;
  DiscardKey(v);
  v.SetTextColor(15, v.textBack);
  v.console.ShowCursor(true);
  EndViewer(0);
}

void EndViewer(int code) { throw ViewerExit{code}; }

void EndViewer(int code, const std::string& message) { throw ViewerExit{code, message}; }

}  // namespace viewer
