/*
 * Clears InputText so that text left from before cannot end the pause, then waits and polls in
 * turn.
 */
#include "door/closing_pause.h"

#include "framework/delay.h"
#include "framework/get_key.h"

namespace door {

void ClosingPause(framework::Door& door, int PauseCount) {
  door.link.InputText.clear();
  for (;;) {
    framework::Delay(door, 1);
    framework::GetKey(door);
    if (!door.link.InputText.empty() || PauseCount == 0) break;
    --PauseCount;
  }
}

}  // namespace door
