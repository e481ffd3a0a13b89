#include "dos/atomic_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "dos/fd.h"
#include "dos/run_error.h"

namespace dos {
namespace {

constexpr int kNameTries = 64;

struct Place {
  std::string dir;
  std::string name;
};

Place SplitPath(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string SystemRandomPart() {
  std::random_device device;
  unsigned long long bits = (static_cast<unsigned long long>(device()) << 32) ^ device();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", bits);
  return text;
}

// The directory refuses new entries: the caller may choose another way.
bool RefusesNewFiles(int err) { return err == EACCES || err == EPERM || err == EROFS; }

bool ProcessGone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The number at the start of `s`, taken off it; -1 when there is none or
// it is longer than any process number.
long TakeNumber(std::string_view& s) {
  long n = 0;
  size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') {
    if (digits == 9) return -1;
    n = n * 10 + (s[digits] - '0');
    ++digits;
  }
  s.remove_prefix(digits);
  return digits == 0 || n == 0 ? -1 : n;
}

// The process of a temporary of `name`, or -1 when `entry` is none: name
// "." pid ["." random] ".tmp", or the name ".tmp" pid of earlier versions.
long TemporaryPid(std::string_view entry, std::string_view name) {
  if (entry.substr(0, name.size()) != name) return -1;
  entry.remove_prefix(name.size());
  if (entry.substr(0, 4) == ".tmp") {
    entry.remove_prefix(4);
    long pid = TakeNumber(entry);
    return entry.empty() ? pid : -1;
  }
  if (entry.size() < 6 || entry[0] != '.' || entry.substr(entry.size() - 4) != ".tmp") return -1;
  entry = entry.substr(1, entry.size() - 5);
  long pid = TakeNumber(entry);
  if (pid < 0 || entry.empty()) return pid;
  if (entry.size() < 2 || entry[0] != '.') return -1;
  for (char c : entry.substr(1)) {
    if (!IsAlnum(c)) return -1;
  }
  return pid;
}

void RemoveDeadIn(int dirFd, std::string_view name) {
  int scanFd = ::dup(dirFd);
  if (scanFd < 0) return;
  DIR* dir = ::fdopendir(scanFd);
  if (!dir) {
    ::close(scanFd);
    return;
  }
  long self = static_cast<long>(::getpid());
  while (dirent* entry = ::readdir(dir)) {
    long pid = TemporaryPid(entry->d_name, name);
    // A directory is not unlinked without AT_REMOVEDIR; a link goes, never
    // what it points to.
    if (pid > 0 && pid != self && ProcessGone(pid)) ::unlinkat(dirFd, entry->d_name, 0);
  }
  ::closedir(dir);
}

// A named temporary, removed on every way out until the rename took it.
struct NamedGuard {
  int dirFd;
  std::string name;
  ~NamedGuard() {
    if (!name.empty()) ::unlinkat(dirFd, name.c_str(), 0);
  }
};

// A new file that no one else can have opened: O_EXCL never follows a link
// planted under the name, and a name already taken is tried no further.
// Invalid when the directory takes no new file.
Fd CreateNamed(int dirFd, std::string_view name, mode_t mode,
               const std::function<std::string()>& random, std::string& made) {
  for (int i = 0; i < kNameTries; ++i) {
    std::string candidate = TemporaryFileName(name, static_cast<long>(::getpid()), random());
    int fd = ::openat(dirFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode);
    if (fd >= 0) {
      made = candidate;
      return Fd(fd);
    }
    if (errno == EEXIST) continue;
    if (RefusesNewFiles(errno)) return Fd();
    ThrowFileError();
  }
  throw RunError(kFileAlreadyExists);
}

// Gives the unnamed file a name; "" when the system cannot (no /proc).
std::string LinkAnonymous(int dirFd, const Fd& file, std::string_view name,
                          const std::function<std::string()>& random) {
  std::string self = "/proc/self/fd/" + std::to_string(file.get());
  for (int i = 0; i < kNameTries; ++i) {
    std::string candidate = TemporaryFileName(name, static_cast<long>(::getpid()), random());
    if (::linkat(AT_FDCWD, self.c_str(), dirFd, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return candidate;
    }
    if (errno != EEXIST) return "";
  }
  throw RunError(kFileAlreadyExists);
}

// Mode, owner and group as asked; false when the system would not have it.
bool Dress(const Fd& file, const FileLook* keep) {
  if (!keep) return true;
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) ThrowFileError();
  if ((st.st_uid != keep->uid || st.st_gid != keep->gid) &&
      ::fchown(file.get(), keep->uid, keep->gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-id bits.
  if (::fchmod(file.get(), keep->mode) != 0) return false;
  if (::fstat(file.get(), &st) != 0) ThrowFileError();
  return st.st_uid == keep->uid && st.st_gid == keep->gid && (st.st_mode & 07777) == keep->mode;
}

}  // namespace

std::string TemporaryFileName(std::string_view name, long pid, std::string_view randomPart) {
  return std::string(name) + "." + std::to_string(pid) + "." + std::string(randomPart) + ".tmp";
}

void RemoveDeadTemporaries(const std::string& path) {
  Place place = SplitPath(path);
  Fd dir(::open(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) RemoveDeadIn(dir.get(), place.name);
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, const FileLook* keep,
                      const TemporaryMaker& maker) {
  Place place = SplitPath(path);
  Fd dir(::open(place.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) {
    if (RefusesNewFiles(errno)) return false;
    ThrowFileError();
  }
  RemoveDeadIn(dir.get(), place.name);
  std::function<std::string()> random = maker.randomPart ? maker.randomPart : SystemRandomPart;
  mode_t mode = keep ? keep->mode : 0644;

  Fd file;
  NamedGuard named{dir.get(), ""};
  bool anonymous = false;
#ifdef O_TMPFILE
  if (maker.anonymousFirst) {
    file = Fd(::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file.valid()) {
      anonymous = true;
    } else if (RefusesNewFiles(errno)) {
      return false;
    }  // otherwise the file system has no unnamed files: a named one
  }
#endif
  if (!anonymous) {
    file = CreateNamed(dir.get(), place.name, mode, random, named.name);
    if (!file.valid()) return false;
  }
  file.WriteAll(bytes);
  if (!Dress(file, keep)) return false;
  // The content on the disk before the name points at it.
  file.Sync();
  if (anonymous) {
    named.name = LinkAnonymous(dir.get(), file, place.name, random);
    if (named.name.empty()) {
      TemporaryMaker plain = maker;
      plain.anonymousFirst = false;
      return ReplaceWholeFile(path, bytes, keep, plain);
    }
  }
  if (::renameat(dir.get(), named.name.c_str(), dir.get(), place.name.c_str()) != 0) {
    ThrowFileError();
  }
  named.name.clear();
  // The rename on the disk too; a file system that cannot sync a directory
  // says EINVAL and keeps its own order.
  if (::fsync(dir.get()) != 0 && errno != EINVAL) ThrowFileError();
  return true;
}

}  // namespace dos
