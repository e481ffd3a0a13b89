#pragma once
// The lock file beside QUOTE.DAT, QUOTE.LCK, and its two bytes: writers of
// the quote files take turns on byte 0; byte 1 guards the pair, held shared
// by a door while it opens and reads both files and exclusively by a writer
// across its two renames, so a door meets the old pair or the new one.
// The writers make the file writable only by who may write the quotes: a
// reader can hold byte 0 or 1 shared, never exclusively, and writers wait
// for that only a bounded time.
#include <memory>
#include <string>

#include "dos/clock.h"
#include "dos/fd.h"

namespace quotedb {

constexpr const char* kLockName = "QUOTE.LCK";
constexpr double kDoorLockWaitSeconds = 0.1;
constexpr double kDefaultWriterWaitSeconds = 30;

// The lock file of the quote files whose QUOTE.DAT is at `dataPath`.
std::string LockPathFor(const std::string& dataPath);

// The door's shared hold of the pair, for at most kDoorLockWaitSeconds of
// trying; without the file, or when a writer does not let go in time, the
// door reads unlocked (its own checks of the pair still hold).
class PairReadLock {
 public:
  PairReadLock(const std::string& lockPath, dos::Clock& clock);
  bool Held() const { return held_; }
  void Release() {
    fd_.Close();
    held_ = false;
  }

 private:
  dos::Fd fd_;
  bool held_ = false;
};

class WriterLock {
 public:
  enum class Outcome { kTaken, kUnlocked, kTimedOut, kInterrupted, kFailed };

  // Waits at most `waitSeconds` for the writers' turn (a termination signal
  // ends the wait); a QUOTE.DAT that links into another directory also for
  // the turn there. A directory that takes no lock file (read-only) is
  // kUnlocked: the writes then fail on their own.
  WriterLock(const std::string& dataPath, double waitSeconds, dos::Clock& clock);
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool Ok() const { return outcome_ == Outcome::kTaken || outcome_ == Outcome::kUnlocked; }
  Outcome outcome() const { return outcome_; }
  // Why !Ok(): "QUOTE.LCK is held by process 12 (less, user ann); waited 30
  // seconds", "interrupted", or why the file could not be opened.
  const std::string& Error() const { return error_; }

  // Keeps doors out of the pair while both files are put in place; waits as
  // long as for the turn. False with the reason in Error().
  bool HoldPair();
  void ReleasePair();

 private:
  bool Wait(off_t byte);
  void Adopt(const WriterLock& other);  // its failure as this one's

  std::string path_;
  double waitSeconds_;
  dos::Clock& clock_;
  dos::Fd fd_;
  Outcome outcome_ = Outcome::kFailed;
  std::string error_;
  std::unique_ptr<WriterLock> beside_;  // beside the target of a linked QUOTE.DAT
};

}  // namespace quotedb
