#include "dos/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "dos/descriptor.h"
#include "dos/extended_attributes.h"
#include "dos/path_parts.h"
#include "dos/run_error.h"

namespace dos {
namespace {

constexpr int kNameAttempts = 16;

int RetryOpenAt(int dirFd, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = ::openat(dirFd, name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pid of "<base>.tmp<pid>", or -1.
long PidOfOldTemporary(const std::string& name, const std::string& base) {
  std::string prefix = base + ".tmp";
  if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 ||
      name.compare(0, prefix.size(), prefix) != 0)
    return -1;
  for (size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
  }
  long pid = -1;
  std::from_chars(name.data() + prefix.size(), name.data() + name.size(), pid);
  return pid;
}

// The pid of a temporary of `base`, or -1 when the name is none of ours.
long PidOfTemporary(const std::string& name, const std::string& base) {
  if (long old = PidOfOldTemporary(name, base); old > 0) return old;
  if (name.size() <= base.size() + 5 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.' ||
      !name.ends_with(".tmp"))
    return -1;
  std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 5);
  size_t digits = 0;
  while (digits < middle.size() && middle[digits] >= '0' && middle[digits] <= '9') ++digits;
  if (digits == 0 || digits > 9) return -1;
  if (digits < middle.size()) {
    if (middle[digits] != '.' || digits + 1 == middle.size()) return -1;
    for (size_t i = digits + 1; i < middle.size(); ++i) {
      char c = middle[i];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return -1;
    }
  }
  long pid = -1;
  std::from_chars(middle.data(), middle.data() + digits, pid);
  return pid;
}

}  // namespace

std::string RandomNameSuffix() {
  unsigned char bytes[8] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  char text[17];
  for (int i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

std::string TemporaryName(const std::string& base, long pid, const std::string& suffix) {
  return base + "." + std::to_string(pid) + "." + suffix + ".tmp";
}

void RemoveStaleTemporaries(int dirFd, const std::string& base) {
  Fd list(RetryOpenAt(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!list.valid()) return;
  // The entries straight from the descriptor: a directory stream would
  // first ask the kernel again what was just opened.
  alignas(dirent64) char entries[32 * 1024];
  for (;;) {
    ssize_t n = ::getdents64(list.get(), entries, sizeof entries);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      std::string name = entry->d_name;
      long pid = PidOfTemporary(name, base);
      // Unlinking a planted link removes the link, never what it points at.
      if (pid > 0 && pid != ::getpid() && !ProcessRuns(pid)) ::unlinkat(dirFd, name.c_str(), 0);
    }
  }
}

void RemoveStaleTemporaries(const std::string& path) {
  auto [dirName, base] = SplitPath(path);
  Fd dir(RetryOpenAt(AT_FDCWD, dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!dir.valid()) return;
  RemoveStaleTemporaries(dir.get(), base);
}

FileReplacement::FileReplacement(std::string base, int dirFd, dos::Fd ownedDir, dos::Fd fd, std::string named,
                                 ReplaceOptions options)
    : base_(std::move(base)),
      dirFd_(dirFd),
      ownedDir_(std::move(ownedDir)),
      fd_(std::move(fd)),
      named_(std::move(named)),
      options_(std::move(options)) {}

FileReplacement::~FileReplacement() {
  if (!committed_ && !named_.empty()) ::unlinkat(dirFd_, named_.c_str(), 0);
}

std::unique_ptr<FileReplacement> FileReplacement::Begin(const std::string& target, int& error,
                                                        const ReplaceOptions& options) {
  auto [dirName, base] = SplitPath(target);
  int dirFd = RetryOpenAt(AT_FDCWD, dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd < 0) {
    error = errno;
    return nullptr;
  }
  return BeginIn(dirFd, base, error, options);
}

std::unique_ptr<FileReplacement> FileReplacement::BeginAt(int dirFd, const std::string& base, int& error,
                                                          const ReplaceOptions& options, int givenMode,
                                                          bool borrow) {
  if (borrow) return BeginIn(dirFd, base, error, options, givenMode, false);
  int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) {
    error = errno;
    return nullptr;
  }
  return BeginIn(own, base, error, options, givenMode);
}

std::unique_ptr<FileReplacement> FileReplacement::BeginIn(int dirFd, const std::string& base, int& error,
                                                          const ReplaceOptions& options, int givenMode,
                                                          bool ownsDir) {
  dos::Fd ownedDir(ownsDir ? dirFd : -1);
  RemoveStaleTemporaries(dirFd, base);
  mode_t mode = 0666;
  bool keepMode = false;
  if (givenMode >= 0) {
    // Created under the umask; the caller's own fchmod gives the rest.
    mode = static_cast<mode_t>(givenMode) & 07777;
  } else {
    struct stat old;
    keepMode = ::fstatat(dirFd, base.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode);
    if (keepMode) mode = old.st_mode & 07777;
  }

  dos::Fd fd;
  std::string named;
  if (options.anonymous) {
    fd = dos::Fd(RetryOpenAt(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
  }
  for (int attempt = 0; !fd.valid() && attempt < kNameAttempts; ++attempt) {
    named = TemporaryName(base, ::getpid(), options.suffix());
    fd = dos::Fd(RetryOpenAt(dirFd, named.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd.valid() && errno != EEXIST) break;
  }
  if (!fd.valid()) {
    error = errno;
    return nullptr;
  }
  // The umask applied at creation; the old file's bits are what it had.
  if (keepMode) ::fchmod(fd.get(), mode);
  return std::unique_ptr<FileReplacement>(
      new FileReplacement(base, dirFd, std::move(ownedDir), std::move(fd), named, options));
}

bool FileReplacement::LinkAnonymous(int& error) {
  std::string viaProc = "/proc/self/fd/" + std::to_string(fd_.get());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(base_, ::getpid(), options_.suffix());
    if (::linkat(fd_.get(), "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0 ||
        (errno != EEXIST &&
         ::linkat(AT_FDCWD, viaProc.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
      named_ = name;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = errno;
  return false;
}

bool FileReplacement::Commit(int& error) {
  if (committed_ || !fd_.valid()) {
    error = EBADF;
    return false;
  }
  if (::fsync(fd_.get()) != 0) {
    error = errno;
    return false;
  }
  if (named_.empty() && !LinkAnonymous(error)) return false;
  if (::renameat(dirFd_, named_.c_str(), dirFd_, base_.c_str()) != 0) {
    error = errno;
    return false;
  }
  committed_ = true;
  bool closed = fd_.Close();
  int closeError = errno;
  // The rename itself survives a power loss only once the directory is on disk.
  if (::fsync(dirFd_) != 0 && errno != EINVAL) {
    error = errno;
    return false;
  }
  if (!closed) {
    error = closeError;
    return false;
  }
  return true;
}

namespace {

// The directory refuses new entries, or the file system has no room for a
// second copy: the caller may choose another way (writing in place).
bool RefusesNewFiles(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
}

// False when there is no room for the new copy; other failures throw.
bool WriteEvery(int fd, std::string_view bytes) {
  int error = 0;
  if (WriteAll(fd, bytes, -1, &error)) return true;
  if (error == ENOSPC || error == EDQUOT) return false;
  errno = error;
  ThrowFileError();
}

// Mode, owner and group as asked; false when the system would not have it.
// Unless `check`, the caller looks at the result itself, later.
bool Dress(int fd, const FileLook& keep, bool check = true) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowFileError();
  if ((st.st_uid != keep.uid || st.st_gid != keep.gid) && ::fchown(fd, keep.uid, keep.gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(fd, keep.mode) != 0) return false;
  if (!check) return true;
  if (::fstat(fd, &st) != 0) ThrowFileError();
  return st.st_uid == keep.uid && st.st_gid == keep.gid && (st.st_mode & 07777) == keep.mode;
}

}  // namespace

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileLook* keep,
                      const ReplaceOptions& options) {
  int error = 0;
  std::unique_ptr<FileReplacement> file = FileReplacement::Begin(path, error, options);
  if (!file) {
    if (RefusesNewFiles(error)) return false;
    errno = error;
    ThrowFileError();
  }
  if (!WriteEvery(file->Fd(), bytes)) return false;
  if (keep && !Dress(file->Fd(), *keep)) return false;
  if (file->Commit(error)) return true;
  // A system without a way to name an unnamed file: a named one then.
  if (options.anonymous && !file->HasName()) {
    ReplaceOptions named = options;
    named.anonymous = false;
    return ReplaceWholeFile(path, bytes, keep, named);
  }
  errno = error;
  ThrowFileError();
}

}  // namespace dos

namespace dos {
namespace {

// The new file's attributes made the old one's: copied, and those the old
// one lacks (inherited from the directory) removed. Then the new file's
// owner, group and mode are checked, for Dress as well.
bool SameAttributes(int fromFd, int toFd, const FileLook& look) {
  if (!CopyExtendedAttributes(fromFd, toFd)) return false;
  char names[64 * 1024];  // on the stack: a heap block this size costs two brk
  ssize_t n = ::flistxattr(toFd, names, sizeof names);
  if (n < 0 && errno != ENOTSUP) return false;
  for (size_t at = 0; n > 0 && at < static_cast<size_t>(n);) {
    const char* name = names + at;
    at += std::strlen(name) + 1;
    if (::fgetxattr(fromFd, name, nullptr, 0) < 0 && errno == ENODATA && ::fremovexattr(toFd, name) != 0)
      return false;
  }
  // An access ACL carries the group bits of the mode with it.
  struct stat st {};
  if (::fstat(toFd, &st) != 0) ThrowFileError();
  return st.st_uid == look.uid && st.st_gid == look.gid && (st.st_mode & 07777) == look.mode;
}

}  // namespace

bool ReplaceWholeFileAt(int dirFd, const std::string& base, std::string_view bytes,
                        const FileLookAndAttributes& keep, const ReplaceOptions& options) {
  int error = 0;
  std::unique_ptr<FileReplacement> file =
      FileReplacement::BeginAt(dirFd, base, error, options, static_cast<int>(keep.look.mode), true);
  if (!file) {
    if (RefusesNewFiles(error)) return false;
    errno = error;
    ThrowFileError();
  }
  if (!WriteEvery(file->Fd(), bytes)) return false;
  // Made with the old file's mode, by this user, the new file mostly has the
  // old one's look already (the umask took nothing, the owner is the same):
  // one look tells. Otherwise owner and mode are given, and looked at again.
  if (!SameAttributes(keep.fd, file->Fd(), keep.look) &&
      (!Dress(file->Fd(), keep.look, false) || !SameAttributes(keep.fd, file->Fd(), keep.look))) {
    return false;
  }
  if (file->Commit(error)) return true;
  if (options.anonymous && !file->HasName()) {
    ReplaceOptions named = options;
    named.anonymous = false;
    return ReplaceWholeFileAt(dirFd, base, bytes, keep, named);
  }
  errno = error;
  ThrowFileError();
}

}  // namespace dos
