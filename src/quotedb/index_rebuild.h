#pragma once
// Writing QUOTE.PTR for a QUOTE.DAT without a window, a pause or keys: the
// scan into a new index, put in place under the writers' lock.
#include <cstdint>
#include <memory>
#include <string>

#include "dos/replace_file.h"
#include "quotedb/data_tally.h"
#include "quotedb/quote_lock.h"

namespace quotedb {

struct RebuildOutcome {
  bool ok = false;
  uint32_t entries = 0;
  std::string error;              // the sysop's line when !ok
  int64_t firstLoneLineFeed = 0;  // LineScanner::FirstLoneLineFeed of QUOTE.DAT
  DataSummary summary{};          // LineScanner::Summary of QUOTE.DAT
};

// The new QUOTE.PTR for the QUOTE.DAT open on `dataFd` (read from its start),
// written but not yet in place; null when it failed (`outcome` says why).
// Unless `lookForUtf8`, outcome.summary.firstUtf8Line stays 0 (the import,
// which wrote every line as CP437, has no use for it).
std::unique_ptr<dos::FileReplacement> PrepareIndexFor(int dataFd, const std::string& dataPath,
                                                      const std::string& pointerPath, RebuildOutcome& outcome,
                                                      bool lookForUtf8 = true);

// The same, put in place (the writers' `lock` held): the old index is
// replaced only by a complete one.
RebuildOutcome WriteIndexFor(int dataFd, const std::string& dataPath, const std::string& pointerPath,
                             quotedb::WriterLock& lock);

// The sysop's line for a QUOTE.DAT too large for its index.
std::string TooLargeMessage(const std::string& dataPath, int64_t size);

// The sysop's line for a writers' lock that was not taken.
std::string LockFailure(const quotedb::WriterLock& lock, const std::string& kept);

// Waits at most `waitSeconds` for another writer.
RebuildOutcome RebuildQuietly(const std::string& dataPath, const std::string& pointerPath,
                              double waitSeconds = quotedb::kDefaultWriterWaitSeconds);

}  // namespace quotedb
