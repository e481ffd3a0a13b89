#include "door/quote_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "door/closing_pause.h"
#include "dos/descriptor.h"
#include "dos/file_exists.h"
#include "dos/run_error.h"
#include "framework/data_dir.h"
#include "framework/door_exit.h"
#include "framework/standard_error.h"
#include "framework/text_file.h"
#include "quotedb/pair_check.h"
#include "quotedb/pointer_entry.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

// One open and one fstat: whether the file is there as FileExists would
// say (a directory is not; a FIFO or a device is, and must not hang the
// door: opened without waiting), and its size.
OpenQuoteFile OpenOnce(const std::string& path) {
  OpenQuoteFile f;
  // O_NONBLOCK kept: nothing to take off again on a regular file.
  dos::OpenedFile opened = dos::OpenRegularFile(path, O_RDONLY | O_NONBLOCK);
  if (opened.error != 0) {
    f.notRegular = opened.NotRegular();
    f.missing = !f.notRegular;
    return f;
  }
  f.fd = std::move(opened.fd);
  f.size = opened.st.st_size;
  return f;
}

// A regular file gives fewer bytes than asked only at its end, and its size
// is known from the opening: nothing past it is asked for.
size_t ReadOnce(const OpenQuoteFile& f, char* buf, size_t size, off_t at) {
  off_t left = f.size - at;
  if (left <= 0) return 0;
  return f.fd.ReadAt(buf, std::min(size, static_cast<size_t>(left)), at);
}

void CheckReadable(const OpenQuoteFile& f) {
  if (f.missing) throw dos::RunError(dos::kFileNotFound);
  if (f.notRegular) throw dos::RunError(dos::kPathFileAccessError);
}

void ReportMissing(framework::Door& door, const std::string& name) {
  door.screen.Console.Write("@X04 ORACLUM Error! " + name + " file is missing.\r\n");
  door.screen.Console.Write("@X04 Please report this error to your Sysop.\r\n");
  door.screen.Console.Write("@WAIT@\r\n");
  framework::AppendLine(framework::DataFile(door.session.Command, "ORACLUM.ERR"),
                        " ORACLUM Error! " + name + " file is missing.");
  ClosingPause(door, 10);
  framework::DoorExit(door, "Y");
}

[[noreturn]] void ReportMismatch(const QuoteFiles& files) {
  framework::TellSysop(kMismatchLine);
  framework::AppendLine(files.logPath, std::string(" ORACLUM Error! ") + kMismatchLine);
  throw QuotePairMismatch();
}

}  // namespace

QuoteFiles::QuoteFiles(const std::string& dataPath, const std::string& pointerPath,
                       const std::string& lockPath, dos::Clock& clock)
    : lock_(lockPath, clock), data(OpenOnce(dataPath)), pointer(OpenOnce(pointerPath)) {}

void QuoteFiles::Close() {
  data.fd.Close();
  pointer.fd.Close();
  lock_.Release();
}

void QuoteFilesPresent(framework::Door& door, QuoteFiles& files) {
  const char* missing = files.data.missing      ? quotedb::kDataName
                        : files.pointer.missing ? quotedb::kPointerName
                                                : nullptr;
  if (!missing) return;
  // No writer waits through the closing pause.
  files.Close();
  std::string path = framework::DataFile(door.session.Command, missing);
  framework::TellSysop("cannot open quote file " + std::string(missing) + " in " +
                       framework::DataDirectoryName(door.session.Command) + ": " +
                       framework::WhyUnreadable(path));
  ReportMissing(door, missing);
}

int32_t PickQuoteIndex(dos::Random& random, int32_t pointerFileSize) {
  int64_t quoteCount = quotedb::EntriesInSize(static_cast<uint32_t>(pointerFileSize)) - 1;
  double u = random.Uniform();
  return static_cast<int32_t>(std::floor(u * static_cast<double>(quoteCount)));
}

int32_t ReadQuoteEntry(const QuoteFiles& files, int32_t index) {
  CheckReadable(files.pointer);
  quotedb::PointerEntry entry = quotedb::ReadPointerEntry(files.pointer.fd.get(), index);
  switch (entry.kind) {
    case quotedb::PointerEntry::Kind::kFound: return entry.offset;
    case quotedb::PointerEntry::Kind::kBeforeStart: throw dos::RunError(dos::kBadRecordNumber);
    case quotedb::PointerEntry::Kind::kPastEnd: break;
    case quotedb::PointerEntry::Kind::kReadFailed: errno = entry.error; dos::ThrowFileError();
  }
  throw dos::RunError(dos::kInputPastEnd);
}

std::string ReadQuoteLine(const QuoteFiles& files, int32_t offset) {
  CheckReadable(files.data);
  if (offset < 0) throw dos::RunError(dos::kBadRecordNumber);
  const OpenQuoteFile& f = files.data;
  std::string text;
  auto keep = [&](const char* bytes, size_t size) {
    if (text.size() < kQuoteKeep) text.append(bytes, std::min(size, kQuoteKeep - text.size()));
  };
  // A page at a time: most quotes end within the first read, and a smaller
  // buffer is less of a fresh stack for the start to fault in.
  char buf[4096];
  // The byte before the line comes with the first read: it tells whether
  // the entry starts a line at all.
  off_t at = offset > 0 ? offset - 1 : 0;
  size_t n = ReadOnce(f, buf, sizeof buf, at);
  size_t from = 0;
  if (offset > 0) {
    if (!quotedb::EntryStartsLine(offset, files.data.size, n > 0 ? buf[0] : '\0')) ReportMismatch(files);
    from = 1;
  }
  for (;;) {
    if (n <= from) throw dos::RunError(dos::kInputPastEnd);
    if (const void* cr = std::memchr(buf + from, '\r', n - from)) {
      keep(buf + from, static_cast<size_t>(static_cast<const char*>(cr) - (buf + from)));
      return text;
    }
    keep(buf + from, n - from);
    at += static_cast<off_t>(n);
    n = ReadOnce(f, buf, sizeof buf, at);
    from = 0;
  }
}

}  // namespace door
