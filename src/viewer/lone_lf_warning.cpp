#include "viewer/lone_lf_warning.h"

#include <cstring>
#include <memory>

#include "dos/run_error.h"
#include "dos/signals.h"
#include "viewer/index_stream.h"
#include "viewer/quote_file.h"

namespace viewer {

std::optional<int64_t> FirstLoneLineFeed(const dos::Fd& file) {
  std::unique_ptr<char[]> buffer(new char[kStreamBufferBytes]);
  int64_t line = 1;
  char before = '\0';  // the byte before the buffer, across reads
  off_t at = 0;
  try {
    for (size_t n; (n = file.ReadAt(buffer.get(), kStreamBufferBytes, at)) > 0; at += n) {
      // A signal asks for the end; the index is already in place.
      if (dos::PendingSignal() != 0) break;
      const char* start = buffer.get();
      const char* end = start + n;
      for (const char* p = start;
           (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p))));
           ++p) {
        char previous = p == start ? before : p[-1];
        if (previous != '\r') return line;
        ++line;
      }
      before = end[-1];
    }
  } catch (const dos::RunError&) {
  }
  return std::nullopt;
}

void WarnOfLoneLineFeeds(const std::string& dataPath, std::ostream& err) {
  int error = 0;
  int fd = OpenRegularFile(dataPath, error);
  if (fd < 0) return;
  dos::Fd data(fd);
  std::optional<int64_t> line = FirstLoneLineFeed(data);
  if (!line) return;
  err << "quoteview: " << dataPath << " line " << *line
      << " ends with LF alone: the door shows a quote up to its CR, so that quote runs on into "
         "the next line; quoteview --import converts a text file written this way\n";
}

}  // namespace viewer
