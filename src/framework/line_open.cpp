#include "framework/line_open.h"

namespace framework {

void OpenLine(DoorContext&) {}

}  // namespace framework
