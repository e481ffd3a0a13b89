#pragma once
// A file's new content written beside it and put in its place at once, so a
// reader meets the old file or the new one, never part of one; durable once
// Commit returns. The new file is anonymous (O_TMPFILE) where the file system
// allows, else created under a fresh random name, never through a link.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dos/fd.h"

namespace dos {

// The random part of a temporary name; tests pin it.
using NameSuffixSource = std::function<std::string()>;
std::string RandomNameSuffix();  // 16 hex digits from the system's random source

struct ReplaceOptions {
  NameSuffixSource suffix = RandomNameSuffix;
  bool anonymous = true;  // false: always a named temporary (tests)
};

class FileReplacement {
 public:
  // Opens the new file beside `target` for reading and writing, with the
  // permission bits of the file it replaces. Temporaries of `target` left by
  // processes that no longer run are removed first. Null on failure, with
  // errno in `error`.
  static std::unique_ptr<FileReplacement> Begin(const std::string& target, int& error,
                                                const ReplaceOptions& options = {});
  // The same for the file `base` in the open directory `dirFd`, which stays
  // the caller's. A `givenMode` (>= 0) is the mode the caller gives the new
  // file itself before it commits: the old file's is then not looked up.
  // With `borrow`, `dirFd` itself is used, not a copy: it must then stay
  // open as long as the replacement lives.
  static std::unique_ptr<FileReplacement> BeginAt(int dirFd, const std::string& base, int& error,
                                                  const ReplaceOptions& options = {}, int givenMode = -1,
                                                  bool borrow = false);
  ~FileReplacement();  // an uncommitted file is discarded
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  int Fd() const { return fd_.get(); }
  bool HasName() const { return !named_.empty(); }
  // Flushes the file to disk, renames it over the target (a link at the
  // target is replaced, its own target untouched) and flushes the directory.
  // False with errno in `error`; the target is then unchanged.
  bool Commit(int& error);

 private:
  FileReplacement(std::string target, int dirFd, dos::Fd ownedDir, dos::Fd fd, std::string named,
                  ReplaceOptions options);
  static std::unique_ptr<FileReplacement> BeginIn(int dirFd, const std::string& base, int& error,
                                                  const ReplaceOptions& options, int givenMode = -1,
                                                  bool ownsDir = true);
  bool LinkAnonymous(int& error);

  std::string base_;  // the target's name within its directory
  int dirFd_;
  dos::Fd ownedDir_;  // dirFd_ when the replacement closes it, unless borrowed
  dos::Fd fd_;
  std::string named_;  // the temporary's name while it has one
  ReplaceOptions options_;
  bool committed_ = false;
};

// "<target's name>.<pid>.<suffix>.tmp": the pid tells a later writer whether
// the process that made it still runs.
std::string TemporaryName(const std::string& base, long pid, const std::string& suffix);

// Removes the temporaries of `base` in the directory whose process is gone
// (also the "<base>.<pid>.tmp" and "<base>.tmp<pid>" of earlier versions).
void RemoveStaleTemporaries(int dirFd, const std::string& base);
// The same for the file at `path`.
void RemoveStaleTemporaries(const std::string& path);

// What a new file must be like to stand in for the old one.
struct FileLook {
  mode_t mode;  // permission bits (07777)
  uid_t uid;
  gid_t gid;
};

// The whole new content of `path` put in place through a FileReplacement.
// True when `path` now holds `bytes`. False, with nothing changed, when the
// directory takes no new file, the file system has no room for the new copy,
// or the new file could not be given
// `keep`'s mode, owner and group (only root may give a file away); `keep`
// null: the mode of the file it replaces. Other failures throw RunError.
bool ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileLook* keep,
                      const ReplaceOptions& options = {});

// What a new file must carry over from the old one, open as `fd`, beyond
// its look: every extended attribute (POSIX ACLs among them), and none that
// the old one lacks (a default ACL of the directory).
struct FileLookAndAttributes {
  FileLook look;
  int fd;
};

// The whole new content of `base` in the open directory `dirFd`, as
// ReplaceWholeFile; false, with nothing changed, also when an attribute of
// the old file could not be given to the new one.
bool ReplaceWholeFileAt(int dirFd, const std::string& base, std::string_view bytes,
                        const FileLookAndAttributes& keep, const ReplaceOptions& options = {});

}  // namespace dos
