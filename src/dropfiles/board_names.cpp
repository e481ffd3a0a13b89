/*
 * Picks the board's and the sysop's names out of the kept lines, by the line numbers the format
 * gives; number 0 means the format has no such line and yields an empty text.
 */
#include "dropfiles/board_names.h"

#include "dos/basic_text.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {

BoardNames BoardNamesOf(const DropFileFormat& format, const Carried& carried) {
  static const std::vector<std::string> kNoLines;
  const TextLines* kept = CarriedLines(carried);
  const std::vector<std::string>& lines = kept ? kept->Lines : kNoLines;
  auto L = [&](size_t i) { return i == 0 ? std::string() : dos::Trimmed(Slot(lines, i)); };
  const BoardLines& at = format.Board;
  BoardNames names;
  names.Bbs = L(at.Bbs);
  names.Sysop = at.SysopLast == 0 ? L(at.Sysop) : dos::Trimmed(L(at.Sysop) + " " + L(at.SysopLast));
  return names;
}

}  // namespace dropfiles
