#pragma once
// The sysop's file read in fixed memory: lines, and the entries they make in
// either format.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/long_options.h"

namespace viewer {

// Longer entries are no quote a screen could show; they are skipped.
constexpr size_t kMaxEntryBytes = 64 * 1024;

class LineReader {
 public:
  explicit LineReader(int fd);
  // The first bytes of the file, for the guess of its format.
  std::string_view Start();
  // The next line without its end (LF, CR LF or a bare CR); false at the
  // end, at a NUL byte and when a termination signal is pending.
  // A line longer than kMaxEntryBytes keeps its start and sets `cut`.
  bool Next(std::string& line, bool& cut);
  bool ReadFailed() const { return failed_; }
  // A NUL byte came: the file is no text, whatever came before.
  bool SawNul() const { return sawNul_; }
  long LineNumber() const { return number_; }

 private:
  bool Fill();

  int fd_;
  std::unique_ptr<char[]> buffer_;
  size_t next_ = 0, end_ = 0;
  bool atEnd_ = false, failed_ = false, started_ = false, sawNul_ = false, skipLf_ = false;
  long number_ = 0;
};

// A line holding only "%" ends a fortune entry.
bool IsFortuneSeparator(std::string_view line);
// Fortune when a separator line is among the first bytes.
ImportFormat GuessFormat(std::string_view start);
// NUL bytes: an index or a program, not text.
bool LooksBinary(std::string_view start);

struct RawEntry {
  std::vector<std::string> lines;
  long firstLine = 0;
  bool tooLong = false;
  bool visible = false;  // any byte but blanks, tabs and CRs
};

class EntryReader {
 public:
  // `keepBlank`: an entry of blank lines (a blank line, in lines) is one too.
  EntryReader(LineReader& lines, ImportFormat format, bool keepBlank = false)
      : lines_(lines), format_(format), keepBlank_(keepBlank) {}
  // The next entry with something in it; false at the end.
  bool Next(RawEntry& entry);

 private:
  LineReader& lines_;
  ImportFormat format_;
  bool keepBlank_;
  std::string line_;
};

}  // namespace viewer
