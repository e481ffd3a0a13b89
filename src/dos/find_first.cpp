#include "dos/find_first.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "dos/name_buffer.h"
#include "dos/wildcard.h"

namespace dos {
namespace {

// DOS's answers of a directory search.
constexpr int kFound = 0;
constexpr int kNoFile = 2;
constexpr int kNoPath = 3;
constexpr int kAccessDenied = 5;
constexpr int kNoMoreFiles = 18;

// Search attribute bits beyond "normal files".
constexpr int kAttrHidden = 0x02;
constexpr int kAttrDirectory = 0x10;

int ResultFromErrno(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return kNoPath;
    default: return kAccessDenied;
  }
}

bool Qualifies(const struct stat& info, int attributes) {
  if (S_ISREG(info.st_mode)) return true;
  return S_ISDIR(info.st_mode) && (attributes & kAttrDirectory) != 0;
}

// Dot names are this system's hidden files: like a shell, only a pattern
// that starts with a dot (or the hidden attribute) finds them.
bool Hidden(const char* name, const std::string& pattern, int attributes) {
  return name[0] == '.' && pattern[0] != '.' && (attributes & kAttrHidden) == 0;
}

struct Match {
  bool found = false;
  int rank = 0;  // 0 exact case, 1 other case
  std::string name;
  std::uint32_t size = 0;
};

// Scans the directory; an entry whose case matches the pattern wins over
// one that matches only in another case, then the lowest name, so that
// the answer does not depend on the directory's order.
int Scan(const std::string& dir, const std::string& pattern, int attributes, Match& best) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return ResultFromErrno(errno);
  while (const dirent* entry = readdir(d.get())) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (Hidden(name, pattern, attributes)) continue;
    int rank;
    if (MatchWildcard(pattern, name, false))
      rank = 0;
    else if (MatchWildcard(pattern, name, true))
      rank = 1;
    else
      continue;
    if (best.found && (rank > best.rank || (rank == best.rank && best.name <= name))) continue;
    struct stat info;
    if (fstatat(dirfd(d.get()), name, &info, 0) != 0) continue;
    if (!Qualifies(info, attributes)) continue;
    best = {true, rank, name, static_cast<std::uint32_t>(info.st_size)};
  }
  return kFound;
}

int Search(const char* wanted, int attributes, SearchRecord& found) {
  const char* slash = std::strrchr(wanted, '/');
  std::string dir = !slash ? "." : slash == wanted ? "/" : std::string(wanted, slash);
  std::string pattern = slash ? slash + 1 : wanted;
  if (pattern.empty()) return kNoFile;

  struct stat info;
  if (stat(dir.c_str(), &info) != 0) return ResultFromErrno(errno);
  if (!S_ISDIR(info.st_mode)) return kNoPath;

  bool wild = HasWildcards(pattern);
  if (!wild) {
    // The name as typed first; other cases only when it is not there.
    std::string path = dir + "/" + pattern;
    if (stat(path.c_str(), &info) == 0) {
      if (Qualifies(info, attributes)) {
        found.size = static_cast<std::uint32_t>(info.st_size);
        return kFound;
      }
    } else if (errno == EACCES) {
      return kAccessDenied;
    }
  }
  Match best;
  int result = Scan(dir, pattern, attributes, best);
  if (result != kFound) return wild ? result : kNoFile;
  if (!best.found) return wild ? kNoMoreFiles : kNoFile;
  found.size = best.size;
  return kFound;
}

}  // namespace

void FindFirst(const std::string& FileSpec, int Attributes, int& Result, SearchRecord& Found) {
  NameBuffer wanted(FileSpec);
  Result = wanted.Empty() ? kNoFile : Search(wanted.Text(), Attributes, Found);
}

void FileSize(const SearchRecord& Found, int32_t& Size) { Size = static_cast<int32_t>(Found.size); }

}  // namespace dos
