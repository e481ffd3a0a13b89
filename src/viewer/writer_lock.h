#pragma once
// Writers of QUOTE.DAT and QUOTE.PTR take turns: two imports at once would
// each rename their own copy over the other's, and a rebuild beside an
// import could put an index of the old quotes in place. Readers (the door)
// take no lock; the renames keep each file whole for them.
#include <string>

namespace viewer {

class WriterLock {
 public:
  // Waits for the other writers of the directory that holds `dataPath`; a
  // directory that cannot be opened is not locked (the writes then fail on
  // their own).
  explicit WriterLock(const std::string& dataPath);
  ~WriterLock();
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace viewer
