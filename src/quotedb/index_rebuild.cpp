/*
 * Builds a fresh pointer file from an open data file and hands it over only after a complete scan.
 * RebuildQuietly takes the writers' lock, clears leftovers and opens the data. WriteIndexFor then
 * has PrepareIndexFor scan into a replacement file, which it commits under that lock. Failures
 * come back as a RebuildOutcome with one line of text.
 */
#include "quotedb/index_rebuild.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>

#include "dos/clock.h"
#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/replace_file.h"
#include "dos/signals.h"
#include "quotedb/index_stream.h"
#include "quotedb/pair_commit.h"

namespace quotedb {
namespace {

RebuildOutcome Failed(std::string error) { return {false, 0, std::move(error)}; }

std::string Cannot(const std::string& what, const std::string& path, int error) {
  return "cannot " + what + " " + path + ": " + std::strerror(error);
}

}  // namespace

std::unique_ptr<dos::FileReplacement> PrepareIndexFor(int dataFd, const std::string& dataPath,
                                                      const std::string& pointerPath, RebuildOutcome& outcome,
                                                      bool lookForUtf8) {
  outcome = {};
  struct stat info {};
  // An oversized file is refused before any scanning. A failed fstat is let through, because
  // ScanIntoIndex checks each offset again.
  if (fstat(dataFd, &info) == 0 && info.st_size > kLargestDataBytes) {
    outcome = Failed(TooLargeMessage(dataPath, info.st_size));
    return nullptr;
  }
  // The scanner counts offsets from 0 but reads from the descriptor's current position, so the two
  // must agree. A descriptor that cannot seek, such as a pipe, fails here.
  if (::lseek(dataFd, 0, SEEK_SET) != 0) {
    outcome = Failed(Cannot("read", dataPath, errno));
    return nullptr;
  }
  int error = 0;
  std::unique_ptr<dos::FileReplacement> pointer =
      dos::FileReplacement::Begin(RealQuotePath(pointerPath), error);
  if (!pointer) {
    outcome = Failed(Cannot("write", pointerPath, error));
    return nullptr;
  }
  LineScanner scanner(dataFd);
  if (!lookForUtf8) scanner.SkipUtf8();
  IndexWriter writer(pointer->Fd());
  // The scanner itself stops at a termination request, at its next read.
  ScanOutcome scan = ScanIntoIndex(scanner, writer, [](uint32_t) { return false; });
  // The signal is tested first because a scan it cut short otherwise looks like a normal end of
  // file, and a truncated index would pass as complete.
  if (dos::PendingSignal() != 0)
    outcome = Failed("interrupted; " + pointerPath + " kept");
  else if (scanner.ReadFailed())
    outcome = Failed(Cannot("read", dataPath, EIO));
  else if (scan.tooLarge)
    outcome = Failed(TooLargeMessage(dataPath, scanner.Position()));
  else if (scan.writeFailed)
    outcome = Failed(Cannot("write", pointerPath, errno));
  else
    outcome = {true, scan.scanCount, {}, scanner.FirstLoneLineFeed(), scanner.Summary()};
  // On failure the replacement is destroyed without ever reaching Commit.
  if (!outcome.ok) return nullptr;
  return pointer;
}

RebuildOutcome WriteIndexFor(int dataFd, const std::string& dataPath, const std::string& pointerPath,
                             quotedb::WriterLock& lock) {
  RebuildOutcome outcome;
  std::unique_ptr<dos::FileReplacement> pointer = PrepareIndexFor(dataFd, dataPath, pointerPath, outcome);
  if (!pointer) return outcome;
  std::string error;
  bool partly = false;
  // With a single file in the list `partly` stays false, since it is set only for a file after the
  // first; `error` alone tells the story.
  if (!CommitQuoteFiles(lock, {{RealQuotePath(pointerPath), pointer.get()}}, error, partly)) {
    return Failed(error + "; " + pointerPath + " kept");
  }
  return outcome;
}

std::string TooLargeMessage(const std::string& dataPath, int64_t size) {
  return dataPath + " holds " + std::to_string(size) + " bytes, more than the " +
         std::to_string(kLargestDataBytes) + " that QUOTE.PTR can point into; QUOTE.PTR kept";
}

std::string LockFailure(const quotedb::WriterLock& lock, const std::string& kept) {
  if (lock.outcome() == quotedb::WriterLock::Outcome::kInterrupted) return "interrupted; " + kept;
  return lock.Error() + "; nothing changed";
}

RebuildOutcome RebuildQuietly(const std::string& dataPath, const std::string& pointerPath,
                              double waitSeconds) {
  // Taken before the data file is opened, and destroyed after it is closed, so cleanup, scan and
  // commit all run with other writers held off.
  quotedb::WriterLock lock(dataPath, waitSeconds, dos::SystemClock());
  if (!lock.Ok()) return Failed(LockFailure(lock, pointerPath + " kept"));
  // A killed import's copy of QUOTE.DAT goes as the index's own would.
  dos::RemoveStaleTemporaries(RealQuotePath(dataPath));
  dos::OpenedFile data = dos::OpenRegularFile(dataPath, O_RDONLY);
  if (data.error != 0) return Failed(dataPath + ": " + dos::OpenErrorText(data.error));
  return WriteIndexFor(data.fd.get(), dataPath, pointerPath, lock);
}

}  // namespace quotedb
