#include "viewer/quiet_rebuild.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "dos/replace_file.h"
#include "dos/signals.h"
#include "viewer/index_stream.h"
#include "viewer/quote_file.h"
#include "viewer/rebuild.h"

namespace viewer {
namespace {

RebuildOutcome Failed(std::string error) { return {false, 0, std::move(error)}; }

std::string Cannot(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

RebuildOutcome WriteIndexFor(int dataFd, const std::string& dataPath,
                             const std::string& pointerPath) {
  struct stat info {};
  if (fstat(dataFd, &info) == 0 && info.st_size > kLargestDataBytes)
    return Failed(TooLargeMessage(dataPath, info.st_size));
  if (::lseek(dataFd, 0, SEEK_SET) != 0) return Failed(Cannot("read", dataPath, errno));
  int error = 0;
  std::unique_ptr<dos::FileReplacement> pointer = dos::FileReplacement::Begin(pointerPath, error);
  if (!pointer) return Failed(Cannot("write", pointerPath, error));

  LineScanner scanner(dataFd);
  IndexWriter writer(pointer->Fd());
  ScanOutcome outcome =
      ScanIntoIndex(scanner, writer, [](uint32_t) { return dos::PendingSignal() != 0; });
  if (dos::PendingSignal() != 0) return Failed("interrupted; " + pointerPath + " kept");
  if (scanner.ReadFailed()) return Failed(Cannot("read", dataPath, EIO));
  if (outcome.tooLarge) return Failed(TooLargeMessage(dataPath, scanner.Position()));
  if (outcome.writeFailed) return Failed(Cannot("write", pointerPath, errno));
  if (!pointer->Commit(error)) return Failed(Cannot("write", pointerPath, error));
  return {true, outcome.scanCount, {}};
}

RebuildOutcome RebuildQuietly(const std::string& dataPath, const std::string& pointerPath) {
  int error = 0;
  int fd = OpenRegularFile(dataPath, error);
  if (fd < 0) return Failed(OpenErrorText(dataPath, error));
  RebuildOutcome outcome = WriteIndexFor(fd, dataPath, pointerPath);
  ::close(fd);
  return outcome;
}

}  // namespace viewer
