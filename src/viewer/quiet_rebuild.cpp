/*
 * Rebuilds the pointer index without touching the screen and hands success or failure back as a
 * RebuildOutcome. RebuildQuietly takes the writer lock, opens the data and passes its descriptor
 * to WriteIndexFor. That has PrepareIndexFor scan the data into a pending replacement and commits
 * it only when the scan succeeded, so an error before the commit leaves the old index in use.
 */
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
#include "viewer/writer_lock.h"

namespace viewer {
namespace {

RebuildOutcome Failed(std::string error) { return {false, 0, std::move(error)}; }

std::string Cannot(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

// A null result means `outcome` holds the error; otherwise the new index is written but not yet in
// place, and the caller must commit it.
std::unique_ptr<dos::FileReplacement> PrepareIndexFor(int dataFd, const std::string& dataPath,
                                                      const std::string& pointerPath,
                                                      RebuildOutcome& outcome) {
  outcome = {};
  struct stat info {};
  if (fstat(dataFd, &info) == 0 && info.st_size > kLargestDataBytes) {
    outcome = Failed(TooLargeMessage(dataPath, info.st_size));
    return nullptr;
  }
  // The descriptor may have been read from already, and the index's offsets count from the start
  // of the file.
  if (::lseek(dataFd, 0, SEEK_SET) != 0) {
    outcome = Failed(Cannot("read", dataPath, errno));
    return nullptr;
  }
  int error = 0;
  std::unique_ptr<dos::FileReplacement> pointer = dos::FileReplacement::Begin(pointerPath, error);
  if (!pointer) {
    outcome = Failed(Cannot("write", pointerPath, error));
    return nullptr;
  }
  LineScanner scanner(dataFd);
  IndexWriter writer(pointer->Fd());
  ScanOutcome scan =
      ScanIntoIndex(scanner, writer, [](uint32_t) { return dos::PendingSignal() != 0; });
  // The signal is tested first because a scan it stopped is incomplete, whatever the other flags
  // say.
  if (dos::PendingSignal() != 0) outcome = Failed("interrupted; " + pointerPath + " kept");
  else if (scanner.ReadFailed()) outcome = Failed(Cannot("read", dataPath, EIO));
  else if (scan.tooLarge) outcome = Failed(TooLargeMessage(dataPath, scanner.Position()));
  else if (scan.writeFailed) outcome = Failed(Cannot("write", pointerPath, errno));
  else outcome = {true, scan.scanCount, {}, scanner.FirstLoneLineFeed(), scanner.Summary()};
  if (!outcome.ok) return nullptr;
  return pointer;
}

RebuildOutcome WriteIndexFor(int dataFd, const std::string& dataPath,
                             const std::string& pointerPath) {
  RebuildOutcome outcome;
  std::unique_ptr<dos::FileReplacement> pointer =
      PrepareIndexFor(dataFd, dataPath, pointerPath, outcome);
  int error = 0;
  // Without a pointer, `outcome` already carries the error; a failed commit replaces the scan's
  // success.
  if (pointer && !pointer->Commit(error)) return Failed(Cannot("write", pointerPath, error));
  return outcome;
}

RebuildOutcome RebuildQuietly(const std::string& dataPath, const std::string& pointerPath) {
  // Constructed before the open, so that it spans the scan and the commit as well.
  WriterLock lock(dataPath);
  int error = 0;
  int fd = OpenRegularFile(dataPath, error);
  if (fd < 0) return Failed(OpenErrorText(dataPath, error));
  RebuildOutcome outcome = WriteIndexFor(fd, dataPath, pointerPath);
  ::close(fd);
  return outcome;
}

}  // namespace viewer
