#pragma once
// A file named once and from then on known by what it is: the directory that
// held it stays open and its device and inode are kept, so that a later write
// reaches that very file or nothing. A link in its place, made after it was
// named, is never followed.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "dos/fd.h"

namespace dos {

class PinnedFile {
 public:
  // Resolves `path` now (the links a sysop made are followed here, once),
  // opens the directory it is in and notes the regular file found there.
  // Empty when there is no such regular file.
  static std::optional<PinnedFile> Pin(const std::string& path);

  int DirFd() const { return dir_.get(); }
  // False when the directory could only be passed through, not read: no
  // new file can be made and synced there.
  bool DirReadable() const { return dirReadable_; }
  const std::string& Name() const { return name_; }  // within DirFd()
  const std::string& Path() const { return path_; }  // as resolved, for messages

  // The name within the directory opened without following a link, when it
  // is still the pinned file. Otherwise an invalid Fd, and `why` says what
  // became of it ("was removed", "was replaced by a link", ...), or is left
  // empty, with errno set, when the file is still there but cannot be opened.
  // `seen`, when given, gets what the opened file's fstat said.
  Fd OpenSame(int flags, std::string& why, struct stat* seen = nullptr) const;
  // Whether the name still names the pinned file; `why` as for OpenSame.
  bool StillNamed(std::string& why) const;

 private:
  PinnedFile(Fd dir, bool dirReadable, std::string name, std::string path, dev_t dev, ino_t ino)
      : dir_(std::move(dir)),
        dirReadable_(dirReadable),
        name_(std::move(name)),
        path_(std::move(path)),
        dev_(dev),
        ino_(ino) {}
  bool Same(const struct stat& st) const { return st.st_dev == dev_ && st.st_ino == ino_; }

  Fd dir_;
  bool dirReadable_;
  std::string name_;
  std::string path_;
  dev_t dev_;
  ino_t ino_;
};

}  // namespace dos
