#include "dropfiles/board_names.h"

#include "dos/basic_text.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {

BoardNames BoardNamesOf(DropFileKind kind, const Carried& carried) {
  auto L = [&](size_t i) { return dos::Trimmed(Slot(carried.Lines, i)); };
  BoardNames names;
  switch (kind) {
    case kDorInfo:
      names.Bbs = L(1);
      names.Sysop = dos::Trimmed(L(2) + " " + L(3));
      break;
    case kDoorSys:
      names.Sysop = L(35);
      break;
    case kTriBbs:
      names.Bbs = L(17);
      names.Sysop = L(18);
      break;
    default:
      break;
  }
  return names;
}

}  // namespace dropfiles
