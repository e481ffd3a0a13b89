/*
 * Finds the board's text configuration and takes two settings from it into the caller record.
 * ReadPcboardDat looks at SysopNextFlag before changing it, so the drop file's own flag has to be
 * in the record first.
 */
#include "dropfiles/pcboard_dat.h"

#include "dos/basic_text.h"
#include "dropfiles/drop_lines.h"

#include "dos/run_error.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {
namespace {

constexpr size_t kPcboardDatLines = 119;
constexpr size_t kUsersFileLine = 29;
constexpr size_t kNodeFlagLine = 78;

// The path without its last n characters.
std::string WithoutTail(const std::string& path, size_t n) {
  return path.substr(0, path.size() > n ? path.size() - n : 0);
}

}  // namespace

std::string PcboardDatPath(const DropContext& dc) {
  std::string fromEnv = dc.env("PCBDAT");
  if (!fromEnv.empty()) return fromEnv;
  // "USERS.SYS" is 9 characters; cutting them leaves the directory with its separator, as
  // SiblingPath needs.
  if (dc.kind == DropFileKind::kUsersSys) return SiblingPath(WithoutTail(dc.path, 9), "PCBOARD.DAT");
  return WithoutTail(dos::Trimmed(dc.path), 3) + "DAT";
}

void ReadPcboardDat(DropContext& dc) {
  auto& rec = dc.rec;
  // Lines are taken whole: a path keeps what the sysop wrote.
  TextLines dat = ReadTextLines(PcboardDatPath(dc), kPcboardDatLines, false);
  // A file with fewer than 119 lines is refused before either setting reaches the record.
  if (dat.Lines.size() < kPcboardDatLines) throw dos::RunError(dos::kInputPastEnd);
  rec.UsersFilePath = Slot(dat.Lines, kUsersFileLine);
  bool flagBlank = rec.SysopNextFlag.empty() || rec.SysopNextFlag == " ";
  if (dos::NumberOf(Slot(dat.Lines, kNodeFlagLine)) == -1 && flagBlank) rec.SysopNextFlag = "X";
}

}  // namespace dropfiles
