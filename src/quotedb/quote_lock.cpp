#include "quotedb/quote_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/descriptor.h"
#include "dos/file_lock.h"
#include "dos/path_parts.h"
#include "dos/process_name.h"
#include "dos/signals.h"

namespace quotedb {
namespace {

constexpr off_t kTurnByte = 0;
constexpr off_t kPairByte = 1;
constexpr double kDoorPollSeconds = 0.002;
constexpr double kWriterPollSeconds = 0.01;

// O_NONBLOCK kept: a lock file is only ever locked, never read.
dos::OpenedFile OpenLockFile(const std::string& path, int flags, mode_t mode = 0) {
  return dos::OpenRegularFile(path, flags | O_NONBLOCK, mode);
}

// A new lock file is writable by who may write QUOTE.DAT (else the
// directory) and readable by all, so that doors can hold it shared; a root
// writer gives it the quotes' owner.
void Dress(int fd, const std::string& dataPath) {
  struct stat ref {};
  if (::stat(dataPath.c_str(), &ref) != 0 && ::stat(dos::DirectoryOf(dataPath).c_str(), &ref) != 0) {
    return;
  }
  if (::geteuid() == 0) (void)!::fchown(fd, ref.st_uid, ref.st_gid);
  ::fchmod(fd, 0644 | (ref.st_mode & 0022));
}

// Empty when there is nothing at `path`.
std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  std::string real = resolved ? resolved : "";
  std::free(resolved);
  return real;
}

// A second lock of the same file would be released with the first: the
// system keeps one set of locks per process and file.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 ||
         (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g second%s", s, s == 1 ? "" : "s");
  return text;
}

}  // namespace

std::string LockPathFor(const std::string& dataPath) {
  size_t slash = dataPath.rfind('/');
  return slash == std::string::npos ? kLockName : dataPath.substr(0, slash + 1) + kLockName;
}

PairReadLock::PairReadLock(const std::string& lockPath, dos::Clock& clock)
    : fd_(OpenLockFile(lockPath, O_RDONLY).fd) {
  if (!fd_.valid()) return;
  double deadline = clock.Monotonic() + kDoorLockWaitSeconds;
  for (;;) {
    held_ = dos::TryLockByte(fd_.get(), kPairByte, dos::LockKind::kShared);
    if (held_ || (errno != EAGAIN && errno != EACCES) || clock.Monotonic() >= deadline ||
        dos::PendingSignal() != 0)
      return;
    clock.Sleep(kDoorPollSeconds);
  }
}

WriterLock::WriterLock(const std::string& dataPath, double waitSeconds, dos::Clock& clock)
    : path_(LockPathFor(dataPath)), waitSeconds_(waitSeconds), clock_(clock) {
  dos::OpenedFile opened = OpenLockFile(path_, O_RDWR | O_NOFOLLOW);
  if (opened.error == ENOENT) {
    opened = OpenLockFile(path_, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (opened.error == 0) Dress(opened.fd.get(), dataPath);
    // Made by another writer meanwhile.
    else if (opened.error == EEXIST)
      opened = OpenLockFile(path_, O_RDWR | O_NOFOLLOW);
  }
  if (opened.NotRegular()) {
    error_ = "cannot lock " + path_ + ": not a regular file";
    return;
  }
  fd_ = std::move(opened.fd);
  if (!fd_.valid()) {
    int error = opened.error;
    struct stat st {};
    bool exists = ::lstat(path_.c_str(), &st) == 0;
    if (!exists && (error == EACCES || error == EROFS || error == EPERM)) {
      outcome_ = Outcome::kUnlocked;
      return;
    }
    error_ = "cannot lock " + path_ + ": " +
             (error == ELOOP ? std::string("not a regular file") : std::strerror(error));
    return;
  }
  outcome_ = Wait(kTurnByte) ? Outcome::kTaken : outcome_;
  if (outcome_ != Outcome::kTaken) return;
  // Quote files linked from elsewhere: writers of every directory that
  // links to them take turns on the lock beside them too.
  std::string real = RealPath(dataPath);
  if (!real.empty() && !SameDirectory(dos::DirectoryOf(real), dos::DirectoryOf(dataPath))) {
    beside_ = std::make_unique<WriterLock>(real, waitSeconds, clock);
    if (!beside_->Ok()) Adopt(*beside_);
  }
}

void WriterLock::Adopt(const WriterLock& other) {
  outcome_ = other.outcome_;
  error_ = other.error_;
}

bool WriterLock::Wait(off_t byte) {
  double deadline = clock_.Monotonic() + waitSeconds_;
  for (;;) {
    if (dos::TryLockByte(fd_.get(), byte, dos::LockKind::kExclusive)) return true;
    if (errno != EAGAIN && errno != EACCES) {
      error_ = "cannot lock " + path_ + ": " + std::strerror(errno);
      outcome_ = Outcome::kFailed;
      return false;
    }
    if (dos::PendingSignal() != 0) {
      error_ = "interrupted";
      outcome_ = Outcome::kInterrupted;
      return false;
    }
    if (clock_.Monotonic() >= deadline) {
      pid_t holder = dos::LockHolder(fd_.get(), byte, dos::LockKind::kExclusive);
      error_ = path_ + " is held by " +
               (holder > 0 ? dos::DescribeProcess(holder) : std::string("another process")) + "; waited " +
               Seconds(waitSeconds_);
      outcome_ = Outcome::kTimedOut;
      return false;
    }
    clock_.Sleep(std::min(kWriterPollSeconds, std::max(0.0, deadline - clock_.Monotonic())));
  }
}

bool WriterLock::HoldPair() {
  if (outcome_ == Outcome::kUnlocked) return true;
  if (!fd_.valid() || !Wait(kPairByte)) return false;
  if (beside_ && !beside_->HoldPair()) {
    Adopt(*beside_);
    dos::UnlockByte(fd_.get(), kPairByte);
    return false;
  }
  return true;
}

void WriterLock::ReleasePair() {
  if (beside_) beside_->ReleasePair();
  if (fd_.valid()) dos::UnlockByte(fd_.get(), kPairByte);
}

}  // namespace quotedb
