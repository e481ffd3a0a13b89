#pragma once
// The door's side of the quote database: presence check, random pick, and
// reading one quote through the index.
#include <cstdint>
#include <string>

#include "dos/clock.h"
#include "dos/fd.h"
#include "dos/run_error.h"
#include "framework/door.h"
#include "quotedb/quote_lock.h"

namespace door {

// Longest part of a quote line the layout can ever show: the first piece and
// the 2048 characters kept after it. Longer lines are scanned, not kept.
constexpr size_t kQuoteKeep = 4096;

// One quote file, opened once: what a later check or read needs of it.
struct OpenQuoteFile {
  dos::Fd fd;
  int64_t size = 0;
  bool missing = false;     // cannot be opened for reading, or a directory
  bool notRegular = false;  // a FIFO, a device: error 75 when it is read
};

// QUOTE.DAT and QUOTE.PTR opened together while writers are kept out of the
// pair (quotedb::PairReadLock), so both are of the same generation; the open
// descriptors stay valid whatever a writer renames afterwards, and a writer
// that rewrites a file in place waits until the door has read (the object
// is gone).
class QuoteFiles {
 public:
  QuoteFiles(const std::string& dataPath, const std::string& pointerPath, const std::string& lockPath,
             dos::Clock& clock);
  // Both files closed and the lock let go.
  void Close();

 private:
  quotedb::PairReadLock lock_;

 public:
  OpenQuoteFile data, pointer;
  std::string logPath = "ORACLUM.ERR";  // where a pair that does not fit is logged
};

// Reports a missing QUOTE.DAT or QUOTE.PTR (QUOTE.DAT first) and ends the
// door (closing pause and exit, the files closed first); returns when both
// are there.
void QuoteFilesPresent(framework::Door& door, QuoteFiles& files);

// A random zero-based entry index from the size of QUOTE.PTR.
int32_t PickQuoteIndex(dos::Random& random, int32_t pointerFileSize);

// Entry `index` of QUOTE.PTR: error 63 for a negative index, 62 when the
// index ends before it.
int32_t ReadQuoteEntry(const QuoteFiles& files, int32_t index);

// The bytes from the offset up to the next CR: lines of QUOTE.DAT end with
// CR LF, so a lone LF stays in the quote (quoteview --rebuild warns of it).
// An offset that starts no line (the index belongs to other quotes) is said
// in the log and on standard error, and ends the door as a read past the end
// does: the caller never sees part of a quote.
std::string ReadQuoteLine(const QuoteFiles& files, int32_t offset);

// The end of a read whose index does not fit the quotes: its line is said
// already.
class QuotePairMismatch : public dos::RunError {
 public:
  QuotePairMismatch() : dos::RunError(dos::kInputPastEnd) {}
};

// The sysop's line for an index that does not fit the quotes.
constexpr const char* kMismatchLine = "QUOTE.PTR does not fit QUOTE.DAT; run quoteview --rebuild";

}  // namespace door
