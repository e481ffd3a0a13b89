#include "viewer/quote_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "dos/descriptor.h"
#include "dos/fd.h"
#include "quotedb/index_rebuild.h"
#include "quotedb/pair_check.h"
#include "quotedb/pointer_entry.h"
#include "quotedb/quote_index.h"
#include "viewer/quote_file.h"
#include "viewer/rebuild.h"
#include "viewer/waits.h"

namespace viewer {
namespace {

// Until `size` bytes or the end of the file; what was read.
size_t ReadAt(int fd, char* buffer, size_t size, int64_t offset) {
  return dos::ReadUpTo(fd, buffer, size, static_cast<off_t>(offset));
}

// A pseudo-random integer from 0 to 32767.
int DrawRandom(dos::Random& random) {
  int r = static_cast<int>(std::floor(random.Uniform() * 32768.0));
  return r < 0 ? 0 : (r > 32767 ? 32767 : r);
}

// The line before an entry ends with an LF in every index the rebuild writes.
bool PrecededByLf(int dataFd, int32_t offset) {
  char before = 0;
  return ReadAt(dataFd, &before, 1, int64_t{offset} - 1) == 1 && before == '\n';
}

// The pair left by a writer killed between its two renames, or a QUOTE.DAT
// edited by hand, found at once rather than at the first stale entry drawn.
bool FitsItsData(Viewer& v, int pointerFd) {
  dos::OpenedFile data = dos::OpenRegularFile(v.state.DataPath, O_RDONLY);
  struct stat p {};
  return data.error != 0 || ::fstat(pointerFd, &p) != 0 ||
         quotedb::PairFits(data.fd.get(), data.st.st_size, pointerFd, p.st_size);
}

}  // namespace

int32_t CountPointerEntries(Viewer& v) {
  QuoteFile file = OpenQuoteFile(v, v.state.PointerPath, "rb");
  bool mismatched = file.IsOpen() && !v.state.PairChecked && !FitsItsData(v, file.Fd());
  // An index of other quotes is mended without a window: the sysop asked
  // for quotes, not for a rebuild and its pause. A missing index is rebuilt
  // in view, as it always was.
  if (mismatched) {
    file = QuoteFile();
    if (quotedb::RebuildQuietly(v.state.DataPath, v.state.PointerPath).ok) {
      file = OpenQuoteFile(v, v.state.PointerPath, "rb");
      mismatched = false;
    }
  }
  if (!file.IsOpen() || mismatched) {
    file = QuoteFile();
    RebuildPointerFile(v);
    file = OpenQuoteFile(v, v.state.PointerPath, "rb");
    if (!file.IsOpen()) EndViewer(1);
  }
  v.state.PairChecked = true;
  struct stat info {};
  int64_t entries = fstat(file.Fd(), &info) == 0 && info.st_size > 0
                        ? quotedb::EntriesInSize(static_cast<uint64_t>(info.st_size))
                        : 0;
  CloseQuoteFile(v, file);
  return static_cast<int32_t>(std::min<int64_t>(entries, std::numeric_limits<int32_t>::max()));
}

std::optional<int32_t> QuoteEntry(Viewer& v, int32_t quoteNumber) {
  QuoteFile file = OpenQuoteFile(v, v.state.PointerPath, "rb");
  if (!file.IsOpen()) EndViewer(1);
  quotedb::PointerEntry entry = quotedb::ReadPointerEntry(file.Fd(), int64_t{quoteNumber} - 1);
  CloseQuoteFile(v, file);
  if (!entry.Found()) return std::nullopt;
  return entry.offset;
}

std::string CutQuoteLine(std::string raw) {
  if (auto lf = raw.find('\n'); lf != std::string::npos) raw.resize(lf + 1);
  if (auto cr = raw.rfind('\r'); cr != std::string::npos) {
    raw.resize(cr);
  } else if (raw.ends_with('\n')) {
    // A line ended by LF alone, as POSIX editors write it.
    raw.pop_back();
  }
  return raw;
}

std::string ReadQuoteLine(int dataFd, int32_t offset) {
  if (offset < 0) return {};
  std::string raw(kLineBufferBytes, '\0');
  raw.resize(ReadAt(dataFd, raw.data(), raw.size(), offset));
  return CutQuoteLine(std::move(raw));
}

void ChooseQuoteNumber(Viewer& v) {
  ViewerState& s = v.state;
  if (s.ShowAll) return;
  if (s.QuoteNumber != 0 && s.LoopsLeft == 0) return;
  int32_t quoteCount = s.QuoteCount();
  s.QuoteNumber = quoteCount <= 0 ? 1 : DrawRandom(v.random) % quoteCount + 1;
}

void ReadChosenQuote(Viewer& v) {
  // One rebuild per read: the index just written is right by construction,
  // and an entry that still fails (offsets past what 32 bits hold) must not
  // rebuild for ever.
  for (bool rebuilt = false;;) {
    ChooseQuoteNumber(v);
    std::optional<int32_t> offset = QuoteEntry(v, v.state.QuoteNumber);
    QuoteFile data = OpenQuoteFile(v, v.state.DataPath, "rb");
    if (!data.IsOpen()) EndViewer(1);
    if (!rebuilt && offset && *offset > 0 && !PrecededByLf(data.Fd(), *offset)) {
      CloseQuoteFile(v, data);
      RebuildPointerFile(v);
      v.state.EntryCount = CountPointerEntries(v);
      rebuilt = true;
      continue;
    }
    // An entry past the end of the index shows an empty window.
    v.state.LineBuffer = offset ? ReadQuoteLine(data.Fd(), *offset) : std::string();
    CloseQuoteFile(v, data);
    return;
  }
}

}  // namespace viewer
