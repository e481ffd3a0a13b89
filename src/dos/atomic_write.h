#pragma once
// A file's whole new content put in place at once: written to a fresh
// temporary beside it that nobody can have planted or opened beforehand,
// put on the disk, renamed over the file, and the rename put on the disk
// too. A reader finds the old content or the new, also after a crash.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace dos {

// What the new file must be like to stand in for the old one.
struct FileLook {
  mode_t mode;  // permission bits (07777)
  uid_t uid;
  gid_t gid;
};

// How temporaries are made; tests pin it.
struct TemporaryMaker {
  // An unnamed file (O_TMPFILE) first, where the file system has it: a
  // process killed before the rename then leaves nothing behind.
  bool anonymousFirst = true;
  // The unpredictable part of a temporary's name; empty: the system's
  // random source.
  std::function<std::string()> randomPart;
};

// True when `path` now holds `bytes`. False, with nothing changed, when the
// directory takes no new file or when the new file could not be given
// `keep`'s mode, owner and group (only root may give a file away); `keep`
// null: a new file with the default mode. Other failures throw RunError.
// Temporaries that processes no longer running left beside `path` go first.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileLook* keep,
                      const TemporaryMaker& maker = {});

// Removes the temporaries of `path` whose processes no longer run.
void RemoveDeadTemporaries(const std::string& path);

// The name of a temporary of `name` (without directory) made by process
// `pid`: name "." pid "." randomPart ".tmp". Leftovers of earlier versions,
// name ".tmp" pid, are recognised as well.
std::string TemporaryFileName(std::string_view name, long pid, std::string_view randomPart);

}  // namespace dos
