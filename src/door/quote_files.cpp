#include "door/quote_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

#include "door/closing_pause.h"
#include "dos/fd.h"
#include "dos/run_error.h"
#include "dos/services.h"
#include "framework/data_dir.h"
#include "framework/door_exit.h"
#include "framework/standard_error.h"
#include "framework/text_file.h"
#include "quotedb/quote_index.h"

namespace door {
namespace {

// Only a regular file: a FIFO or a device in the quote files' place must
// not hang the door (opened without waiting, then checked).
dos::Fd OpenQuoteFile(const std::string& path) {
  dos::Fd fd = dos::Fd::Open(path, O_RDONLY | O_NONBLOCK);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw dos::RunError(dos::kPathFileAccessError);
  }
  return fd;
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

}  // namespace

void QuoteFilesPresent(framework::Door& door) {
  for (const char* name : {quotedb::kDataName, quotedb::kPointerName}) {
    std::string path = framework::DataFile(door.session.Command, name);
    if (dos::FileExists(path) != 0) continue;
    framework::TellSysop("cannot open quote file " + std::string(name) + " in " +
                         framework::DataDirectoryName(door.session.Command) + ": " +
                         framework::WhyUnreadable(path));
    ReportMissing(door, name);
  }
}

int32_t PickQuoteIndex(dos::Random& random, int32_t pointerFileSize) {
  int64_t quoteCount = quotedb::EntriesInSize(static_cast<uint32_t>(pointerFileSize)) - 1;
  double u = random.Uniform();
  return static_cast<int32_t>(std::floor(u * static_cast<double>(quoteCount)));
}

int32_t ReadPointerEntry(const std::string& pointerPath, int32_t index) {
  dos::Fd f = OpenQuoteFile(pointerPath);
  if (index < 0) throw dos::RunError(dos::kBadRecordNumber);
  unsigned char bytes[quotedb::kEntryBytes];
  off_t at = static_cast<off_t>(index) * quotedb::kEntryBytes;
  if (f.ReadAt(reinterpret_cast<char*>(bytes), sizeof bytes, at) != sizeof bytes) {
    throw dos::RunError(dos::kInputPastEnd);
  }
  return quotedb::DecodeEntry(bytes);
}

std::string ReadQuoteLine(const std::string& dataPath, int32_t offset) {
  dos::Fd f = OpenQuoteFile(dataPath);
  if (offset < 0) throw dos::RunError(dos::kBadRecordNumber);
  std::string text;
  char buf[16384];
  off_t at = offset;
  for (;;) {
    size_t n = f.ReadAt(buf, sizeof buf, at);
    if (n == 0) throw dos::RunError(dos::kInputPastEnd);
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == '\r') {
        if (text.size() < kQuoteKeep) text.append(buf, std::min(i, kQuoteKeep - text.size()));
        return text;
      }
    }
    if (text.size() < kQuoteKeep) text.append(buf, std::min(n, kQuoteKeep - text.size()));
    at += static_cast<off_t>(n);
  }
}

}  // namespace door
