#include "quotedb/pair_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dos/descriptor.h"
#include "dos/extended_attributes.h"
#include "dos/fd.h"
#include "dos/path_parts.h"

namespace quotedb {
namespace {

// Gives the new file the old one's look; false when it cannot stand in for
// the old file, which is then written in place.
bool Dress(int newFd, const std::string& target) {
  dos::OpenedFile old = dos::OpenRegularFile(target, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
  if (old.error != 0) {
    // A first file takes the directory's group, as the BBS's files have it.
    struct stat dir {};
    if (old.error == ENOENT && ::stat(dos::DirectoryOf(target).c_str(), &dir) == 0) {
      (void)!::fchown(newFd, static_cast<uid_t>(-1), dir.st_gid);
    }
    return old.error == ENOENT || old.error == ELOOP;
  }
  const struct stat& was = old.st;
  struct stat now {};
  if (::fstat(newFd, &now) != 0) return false;
  if (was.st_nlink > 1) return false;
  if ((was.st_uid != now.st_uid || was.st_gid != now.st_gid) && ::fchown(newFd, was.st_uid, was.st_gid) != 0)
    return false;
  // The ACL among the attributes; the mode after it and after the owner (a
  // change of owner clears the set-id bits).
  if (!dos::CopyExtendedAttributes(old.fd.get(), newFd)) return false;
  return ::fchmod(newFd, was.st_mode & 07777) == 0;
}

bool CopyRange(int from, int to, int64_t start, int64_t end, int& error) {
  if (::lseek(to, start, SEEK_SET) != start) {
    error = errno;
    return false;
  }
  char buffer[64 * 1024];
  while (start < end) {
    size_t want = static_cast<size_t>(std::min<int64_t>(sizeof buffer, end - start));
    size_t got = dos::ReadUpTo(from, buffer, want, start, &error);
    if (got == 0) return false;
    if (!dos::WriteAll(to, {buffer, got}, -1, &error)) return false;
    start += static_cast<int64_t>(got);
  }
  return true;
}

// The old file keeps its inode, and with it owner, mode, ACL and links.
bool WriteInPlace(const NewQuoteFile& f, int& error) {
  dos::OpenedFile target = dos::OpenRegularFile(f.target, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (target.error != 0) {
    error = target.error;
    return false;
  }
  int fd = target.fd.get();
  struct stat st {};
  errno = 0;
  if (::fstat(f.file->Fd(), &st) != 0 || !CopyRange(f.file->Fd(), fd, f.unchanged, st.st_size, error) ||
      ::ftruncate(fd, st.st_size) != 0 || ::fsync(fd) != 0) {
    if (error == 0) error = errno ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace

std::string RealQuotePath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  std::string real = resolved ? resolved : path;
  std::free(resolved);
  return real;
}

bool CommitQuoteFiles(quotedb::WriterLock& lock, const std::vector<NewQuoteFile>& files, std::string& error,
                      bool& partly) {
  partly = false;
  std::vector<bool> inPlace;
  for (const NewQuoteFile& f : files) inPlace.push_back(!Dress(f.file->Fd(), f.target));
  if (!lock.HoldPair()) {
    error = lock.Error();
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < files.size(); ++i) {
    int err = 0;
    bool done = inPlace[i] ? WriteInPlace(files[i], err) : files[i].file->Commit(err);
    if (!done) {
      error = "cannot write " + files[i].target + ": " + dos::OpenErrorText(err);
      partly = i > 0;
      ok = false;
      if (i == 0) break;
    }
  }
  lock.ReleasePair();
  return ok;
}

}  // namespace quotedb
