#pragma once
// Reading and writing line-oriented drop files.
#include <string>
#include <vector>

#include "dos/clock.h"
#include "dos/pinned_file.h"

namespace dropfiles {

struct DropContext;

struct TextLines {
  std::vector<std::string> Lines;
  std::string LineEnd = "\r\n";  // CR LF, LF or CR, as the file has them
};

// Up to maxLines lines; a line ends at CR LF, a lone LF or a lone CR, and the
// last one may have no end. Trimmed of blanks unless told otherwise.
TextLines ReadTextLines(const std::string& path, size_t maxLines, bool trim = true);
// The same from a drop file: one that cannot be opened, or is a directory,
// throws DropFileMissing for `location`, anything else that is not a regular
// file error 75, as ReadDropFile would say before the reading.
TextLines ReadDropTextLines(const std::string& path, int location, size_t maxLines, bool trim);

// Slot i (from 1); "" beyond the lines read.
const std::string& Slot(const std::vector<std::string>& lines, size_t i);

// Writes the lines, each ended by lineEnd, as the whole new content of the
// file (ReplaceFile).
void WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    const std::string& lineEnd);

// Replaces the whole file: through a temporary beside it, synced and renamed
// over, so that the BBS never finds a half-written drop file; in place
// (written, cut to length, synced) when a new file could not keep the
// original's owner, group and mode, when it has other names (hard links),
// or when its directory takes no new file.
void ReplaceFile(const std::string& path, const std::string& bytes);
// The same for the file the drop file was when it was read: written only
// while its name still names that file, never through a link; otherwise
// DropFileChanged is thrown and nothing is written. The new file also keeps
// the old one's extended attributes (ACLs); where it cannot, the file is
// rewritten in place.
void ReplaceFile(const dos::PinnedFile& pin, const std::string& bytes);

// The drop file's lines, each ended by lineEnd, written back to the pinned
// file when there is one, else to dc.path.
void WriteTextLines(const DropContext& dc, const std::vector<std::string>& lines, const std::string& lineEnd);

// LogonTime HH:MM as a minute of the day.
int16_t LogonMinuteOf(const std::string& logonTime);
std::string CurrentHourMinute(dos::Clock& clock);

}  // namespace dropfiles
