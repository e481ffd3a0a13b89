// The quote-file reads of the door and the viewer. The input is QUOTE.DAT;
// its index is built as the rebuild writes it, and one more entry, taken from
// the first four bytes, stands for a stale or damaged index.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "door/quote_files.h"
#include "dos/fake_clock.h"
#include "harness.h"
#include "quotedb/quote_index.h"
#include "viewer/quote_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = fuzz::Bytes(data, size);
  std::string dataPath = fuzz::PutFile(quotedb::kDataName, bytes);
  std::vector<int32_t> entries = quotedb::BuildIndex(bytes);
  if (entries.size() > 64) entries.resize(64);
  std::string pointerPath = fuzz::PutFile(quotedb::kPointerName, quotedb::EncodeIndex(entries));
  const size_t indexed = entries.size();
  if (size >= 4) entries.push_back(quotedb::DecodeEntry(data));

  int fd = ::open(dataPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fuzz::Fail("QUOTE.DAT cannot be opened");
  dos::FakeClock clock;
  door::QuoteFiles files(dataPath, pointerPath, fuzz::ScratchDir() + "/QUOTE.LCK", clock);
  files.logPath = fuzz::ScratchDir() + "/ORACLUM.ERR";
  for (size_t i = 0; i < entries.size(); ++i) {
    int32_t offset = entries[i];
    if (i < indexed && door::ReadQuoteEntry(files, static_cast<int32_t>(i)) != offset) {
      fuzz::Fail("index entry read back wrong");
    }
    try {
      // A line runs to its CR; a lone LF stays in it.
      std::string line = door::ReadQuoteLine(files, offset);
      if (line.size() > door::kQuoteKeep || line.find('\r') != std::string::npos) fuzz::Fail("door line");
    } catch (const dos::RunError&) {
    }
    std::string line = viewer::ReadQuoteLine(fd, offset);
    if (line.size() > static_cast<size_t>(viewer::kLineBufferBytes) || line.find('\n') != std::string::npos) {
      fuzz::Fail("viewer line");
    }
  }
  ::close(fd);
  return 0;
}
