#pragma once
#include <string>
#include <vector>

#include "dos/clock.h"
#include "framework/screen.h"
#include "framework/session.h"

namespace framework {

// One piece of the bar: text from (Row, Col) in Fore on Back. Pieces are
// painted in order, so a later one covers an earlier one where they meet.
struct BarItem {
  int Row = 24, Col = 1;
  std::string Text;
  int Fore = 0, Back = 7;
};

// Rows 24 and 25 cleared, then every item of the bar, from the caller record,
// the door's name, the drop-file kind and the time of day.
std::vector<BarItem> StatusBarItems(const Session& session, const dos::LocalTime& now);

// Paints the items (cut at column 80, never scrolling), keeps local scrolling
// to rows 1 to 23 and puts the cursor back at the screen's cursor in white
// on black; on a console no one sees, only puts the cursor back.
void DrawStatusBar(Screen& screen, const Session& session, const dos::LocalTime& now);

}  // namespace framework
