#pragma once
// What a drop-file reader and its writer share: the caller record, the values
// the format keeps for its own write-back, and the few services they call.
#include <functional>
#include <string>
#include <vector>

#include "dos/clock.h"
#include "dos/pinned_file.h"
#include "dos/run_error.h"
#include "dropfiles/caller_record.h"
#include "dropfiles/carried.h"
#include "dropfiles/formats.h"

namespace dropfiles {

struct DropContext {
  CallerRecord& rec;
  Carried& carried;
  dos::Clock& clock;
  std::function<std::string(const std::string&)> env;
  // The lines of the door's configuration file as read (lines 5 and 6 serve
  // GTUSER.BBS).
  const std::vector<std::string>& configLines;
  // The file to open, as the configuration wrote it with its tokens filled in.
  std::string path;
  // The format the framework chose by the path's name.
  DropFileKind kind = DropFileKind::kNone;
  // The drop file as the framework found it before the reader ran: what the
  // writer writes to, so that a link swapped in meanwhile is not followed.
  // Null when there is none (the writers then use `path`).
  const dos::PinnedFile* pin = nullptr;
};

// The drop file is no longer the file that was read (removed, replaced,
// made a link): nothing was written; `why` says what became of it.
struct DropFileChanged {
  std::string path;
  std::string why;
};

// A drop file that is not there or cannot be read: error 53 at the reader's
// location, which the framework shows with its own screen before the report.
struct DropFileMissing : dos::RunError {
  explicit DropFileMissing(int location, std::string file = "")
      : dos::RunError(dos::kFileNotFound, location), path(std::move(file)) {}
  std::string path;  // the file that could not be read
};

// Returns when the drop file can be read; otherwise throws DropFileMissing.
void ReadDropFile(const std::string& path, int location);

// Thrown by a reader that ends the door during start-up without the error
// report and without any write-back: the framework shows `message` (none when
// empty) and ends the program with exit code 0.
struct DropFileEnd {
  std::string message;
};

}  // namespace dropfiles
