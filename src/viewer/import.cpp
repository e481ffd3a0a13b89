#include "viewer/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "console/cp437.h"
#include "dos/clock.h"
#include "dos/fd.h"
#include "dos/replace_file.h"
#include "dos/signals.h"
#include "quotedb/pair_check.h"
#include "quotedb/quote_lock.h"
#include "viewer/cp437_encoder.h"
#include "viewer/import_output.h"
#include "viewer/import_reader.h"
#include "viewer/import_text.h"
#include "viewer/index_stream.h"
#include "viewer/pair_commit.h"
#include "viewer/quiet_rebuild.h"
#include "viewer/quote_file.h"
#include "viewer/rebuild.h"

namespace viewer {
namespace {

constexpr char kLineEnd[] = "\r\n";

struct Totals {
  long transliterated = 0;
  long replaced = 0;
  long rawBytes = 0;
  long imported = 0;
};

// The CP437 bytes as the sysop's terminal shows them.
std::string Shown(const std::string& cp437, bool utf8) {
  if (!utf8) return cp437;
  std::string out;
  for (unsigned char c : cp437) console::AppendGlyphUtf8(c, out);
  return out;
}

class Importer {
 public:
  Importer(const LongCommand& command, std::ostream& out, std::ostream& err, bool utf8)
      : command_(command), out_(out), err_(err), utf8_(utf8) {}

  // False when the file could not be read at all.
  bool ImportFile(const std::string& name, DataWriter& data) {
    bool fromStdin = name == "-";
    shownName_ = fromStdin ? "standard input" : name;
    int error = 0;
    int fd = fromStdin ? 0 : OpenRegularFile(name, error);
    if (fd < 0) {
      err_ << "quoteview: " << OpenErrorText(name, error) << "\n";
      return false;
    }
    bool read = ImportFrom(fd, data);
    if (!fromStdin) ::close(fd);
    return read;
  }

  Totals totals;
  bool readFailed = false;  // a file ended in a read error part-way

 private:
  bool ImportFrom(int fd, DataWriter& data) {
    LineReader lines(fd);
    std::string_view start = lines.Start();
    // A read cut short by a termination request is said once, by the caller.
    if (lines.ReadFailed() && dos::PendingSignal() != 0) return false;
    if (lines.ReadFailed()) {
      err_ << "quoteview: " << shownName_ << ": " << std::strerror(EIO) << "\n";
      return false;
    }
    if (LooksBinary(start)) {
      err_ << "quoteview: " << shownName_ << ": not a text file\n";
      return false;
    }
    // A NUL byte further on takes back what the file gave.
    Totals before = totals;
    int64_t rewindTo = data.End();
    ImportFormat format = command_.format.value_or(GuessFormat(start));
    EntryReader entries(lines, format);
    long read = 0, imported = 0, skipped = 0;
    RawEntry entry;
    std::vector<SourceLine> decoded;
    while (!data.tooLarge && !data.failed && dos::PendingSignal() == 0 && entries.Next(entry)) {
      ++read;
      std::string quote;
      if (!entry.tooLong) {
        decoded.clear();
        long number = entry.firstLine;
        for (const std::string& raw : entry.lines) {
          size_t rawBytes = 0;
          decoded.push_back({DecodeLine(raw, &rawBytes), number});
          if (rawBytes > 0) Note(number, std::to_string(rawBytes) + " bytes that are no UTF-8 taken as CP437");
          totals.rawBytes += static_cast<long>(rawBytes);
          ++number;
        }
        quote = BuildQuote(decoded, encoder_, [&](long line, char32_t from, const std::string& to,
                                                  Cp437Encoder::Change change) {
          Changed(line, from, to, change);
        });
      }
      if (quote.empty()) {
        ++skipped;
        Note(entry.firstLine, entry.tooLong ? "entry skipped: longer than 64 KiB" : "entry skipped: empty");
        continue;
      }
      if (!data.Add(quote) || !data.Add(kLineEnd)) break;
      ++imported;
    }
    if (lines.SawNul()) {
      totals = before;
      data.Rewind(rewindTo);
      err_ << "quoteview: " << shownName_ << ": not a text file\n";
      return false;
    }
    if (lines.ReadFailed() && dos::PendingSignal() == 0) {
      err_ << "quoteview: " << shownName_ << ": " << std::strerror(EIO) << " after line "
           << lines.LineNumber() << "\n";
      readFailed = true;
    }
    out_ << shownName_ << ": " << read << " entries read, " << imported << " imported, " << skipped
         << " skipped\n";
    totals.imported += imported;
    return true;
  }

  void Note(long line, const std::string& what) {
    if (command_.verbose) out_ << shownName_ << ":" << line << ": " << what << "\n";
  }

  void Changed(long line, char32_t from, const std::string& to, Cp437Encoder::Change change) {
    bool replaced = change == Cp437Encoder::Change::kReplaced;
    ++(replaced ? totals.replaced : totals.transliterated);
    if (!command_.verbose) return;
    if (replaced) {
      Note(line, std::string("'") + static_cast<char>(from) + "' replaced by " + Shown(to, utf8_));
    } else {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(from));
      Note(line, std::string(code) + " transliterated to " + (to.empty() ? "nothing" : Shown(to, utf8_)));
    }
  }

  const LongCommand& command_;
  std::ostream& out_;
  std::ostream& err_;
  bool utf8_;
  std::string shownName_;
  Cp437Encoder encoder_;
};

struct OldData {
  int fd = -1;
  int64_t size = 0;
  bool endsWithLf = true;
  ~OldData() {
    if (fd >= 0) ::close(fd);
  }
};

bool OpenOldData(const std::string& path, OldData& old, std::ostream& err) {
  int error = 0;
  old.fd = OpenRegularFile(path, error);
  if (old.fd < 0) {
    if (error == ENOENT) return true;
    err << "quoteview: " << OpenErrorText(path, error) << "\n";
    return false;
  }
  struct stat info {};
  fstat(old.fd, &info);
  old.size = info.st_size;
  char last = '\n';
  // A DOS editor's end-of-file mark goes: after it, new quotes would be lost
  // to DOS readers, and the mark itself would become a quote.
  while (old.size > 0 && ::pread(old.fd, &last, 1, old.size - 1) == 1 && last == '\x1a') --old.size;
  if (old.size == 0 || ::pread(old.fd, &last, 1, old.size - 1) != 1) last = '\n';
  old.endsWithLf = last == '\n';
  return true;
}

// An index left by a writer that was killed between its two renames, or a
// QUOTE.DAT edited by hand, is rebuilt before anything else, so that the
// pair fits even when this import changes nothing.
bool MendPair(const std::string& dataPath, const std::string& pointerPath,
              quotedb::WriterLock& lock, std::ostream& err) {
  int error = 0;
  dos::Fd data(OpenRegularFile(dataPath, error));
  dos::Fd pointer(OpenRegularFile(pointerPath, error));
  if (!data.valid() || !pointer.valid()) return true;
  struct stat d {}, p {};
  if (::fstat(data.get(), &d) != 0 || ::fstat(pointer.get(), &p) != 0 ||
      quotedb::PairFits(data.get(), d.st_size, pointer.get(), p.st_size))
    return true;
  RebuildOutcome mended = WriteIndexFor(data.get(), dataPath, pointerPath, lock);
  if (!mended.ok) {
    err << "quoteview: " << pointerPath << " does not fit " << dataPath << " and " << mended.error
        << "\n";
    return false;
  }
  err << "quoteview: " << pointerPath << " did not fit " << dataPath << "; rebuilt\n";
  return true;
}

// iconv transliterates by the tables of the locale; a UTF-8 one has them.
void UseUtf8Ctype() {
  for (const char* name : {"C.UTF-8", "C.utf8", ""})
    if (std::setlocale(LC_CTYPE, name)) return;
}

}  // namespace

int RunImport(const LongCommand& command, const std::string& dataPath,
              const std::string& pointerPath, std::ostream& out, std::ostream& err) {
  bool utf8 = console::LocaleEncoding() == console::Encoding::kUtf8;
  UseUtf8Ctype();
  quotedb::WriterLock lock(dataPath, command.wait, dos::SystemClock());
  if (!lock.Ok()) {
    err << "quoteview: " << LockFailure(lock, dataPath + " unchanged") << "\n";
    return 1;
  }
  if (!MendPair(dataPath, pointerPath, lock, err)) return 1;
  std::string realData = RealQuotePath(dataPath);
  // What a killed writer left goes even when this import changes nothing.
  dos::RemoveStaleTemporaries(realData);
  dos::RemoveStaleTemporaries(RealQuotePath(pointerPath));
  OldData old;
  if (!command.replace && !OpenOldData(dataPath, old, err)) return 1;
  if (old.size > kLargestDataBytes) {
    err << "quoteview: " << TooLargeMessage(dataPath, old.size) << "; nothing imported\n";
    return 1;
  }
  int error = 0;
  std::unique_ptr<dos::FileReplacement> data = dos::FileReplacement::Begin(realData, error);
  if (!data) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(error) << "\n";
    return 1;
  }
  // The old quotes go in front once the new ones are known to fit.
  int64_t keep = old.size + (old.endsWithLf ? 0 : 2);
  DataWriter writer(data->Fd(), keep);
  Importer importer(command, out, err, utf8);
  int filesRead = 0;
  for (const std::string& file : command.files) {
    if (writer.tooLarge || writer.failed || dos::PendingSignal() != 0) break;
    if (importer.ImportFile(file, writer)) ++filesRead;
  }
  writer.Flush();
  if (dos::PendingSignal() != 0) {
    err << "quoteview: interrupted; " << dataPath << " unchanged\n";
    return 1;
  }
  if (writer.tooLarge) {
    err << "quoteview: the import would take " << dataPath << " past the " << kLargestDataBytes
        << " bytes that QUOTE.PTR can point into; nothing changed\n";
    return 1;
  }
  if (filesRead == 0) {
    err << "quoteview: no file could be read; nothing changed\n";
    return 1;
  }
  if (importer.readFailed) {
    err << "quoteview: a file could not be read to its end; nothing changed\n";
    return 1;
  }
  if (importer.totals.imported == 0) {
    // Nothing to add; and --replace must not leave the door without quotes.
    err << "quoteview: no quote to import; nothing changed\n";
    return command.replace ? 1 : 0;
  }
  bool copied = old.fd < 0 || CopyStart(old.fd, data->Fd(), old.size);
  if (copied && !old.endsWithLf) copied = WriteAt(data->Fd(), kLineEnd, 2, old.size);
  if (dos::PendingSignal() != 0) {
    err << "quoteview: interrupted; " << dataPath << " unchanged\n";
    return 1;
  }
  if (writer.failed || !copied) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(errno)
        << "; nothing changed\n";
    return 1;
  }
  // Quotes taken back (a file found to be no text) leave nothing behind.
  if (::ftruncate(data->Fd(), writer.End()) != 0) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(errno)
        << "; nothing changed\n";
    return 1;
  }
  RebuildOutcome index;
  std::unique_ptr<dos::FileReplacement> pointer =
      PrepareIndexFor(data->Fd(), dataPath, pointerPath, index);
  if (!pointer) {
    err << "quoteview: " << index.error << "; nothing changed\n";
    return 1;
  }
  if (dos::PendingSignal() != 0) {
    err << "quoteview: interrupted; " << dataPath << " unchanged\n";
    return 1;
  }
  // QUOTE.DAT first: after an append the old index still fits the longer
  // file; and no door opens the two between the renames.
  std::string failure;
  bool partly = false;
  std::vector<NewQuoteFile> files = {{realData, data.get(), old.size},
                                     {RealQuotePath(pointerPath), pointer.get()}};
  if (!CommitQuoteFiles(lock, files, failure, partly)) {
    err << "quoteview: " << failure << (partly ? "; run quoteview --rebuild" : "; nothing changed")
        << "\n";
    return 1;
  }
  const Totals& t = importer.totals;
  out << dataPath << ": " << t.imported << " quotes imported, " << (index.entries - 1)
      << " in all; " << t.transliterated << " characters transliterated, " << t.replaced
      << " replaced";
  if (t.rawBytes > 0) out << ", " << t.rawBytes << " bytes taken as CP437";
  out << "\n";
  return 0;
}

}  // namespace viewer
