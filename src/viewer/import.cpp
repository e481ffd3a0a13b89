#include "viewer/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "console/console.h"
#include "console/cp437.h"
#include "dos/clock.h"
#include "dos/descriptor.h"
#include "dos/fd.h"
#include "dos/replace_file.h"
#include "dos/signals.h"
#include "quotedb/index_feed.h"
#include "quotedb/index_rebuild.h"
#include "quotedb/index_stream.h"
#include "quotedb/pair_check.h"
#include "quotedb/pair_commit.h"
#include "quotedb/quote_lock.h"
#include "viewer/cp437_encoder.h"
#include "viewer/data_summary.h"
#include "viewer/door_fit.h"
#include "viewer/duplicate_index.h"
#include "viewer/import_codes.h"
#include "viewer/import_decode.h"
#include "viewer/import_output.h"
#include "viewer/import_reader.h"
#include "viewer/import_text.h"
#include "viewer/plain_line.h"
#include "viewer/quote_file.h"
#include "viewer/rebuild.h"

namespace viewer {
namespace {

constexpr char kLineEnd[] = "\r\n";

struct Totals {
  long transliterated = 0;
  long replaced = 0;
  long oddLines = 0;  // lines with bytes that are no UTF-8 (or no character of --from)
  long imported = 0;
  long duplicates = 0;
  long tooLong = 0;                 // for the door's screen
  long pastViewer = 0;              // imported, but longer than the viewer's line
  std::vector<std::string> noText;  // files skipped
};

// The CP437 bytes as the sysop's terminal shows them.
std::string Shown(std::string_view cp437, bool utf8) {
  if (!utf8) return std::string(cp437);
  std::string out;
  for (char c : cp437) console::AppendGlyphUtf8(static_cast<unsigned char>(c), out);
  return out;
}

struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator==(const FileId&) const = default;
};

// A line that may be an attribution of its own, worth decoding to see.
bool MayBeAttribution(std::string_view raw, bool named) {
  size_t at = raw.find_first_not_of(" \t");
  if (at == std::string_view::npos) return false;
  unsigned char c = static_cast<unsigned char>(raw[at]);
  return c == '-' || (c >= 0x80 && (named || c == 0xE2));
}

class Importer {
 public:
  Importer(const LongCommand& command, std::ostream& out, std::ostream& err, bool utf8, KnownQuotes& known)
      : command_(command), out_(out), err_(err), utf8_(utf8), known_(known), decoder_(command.from) {
    // The door's own text is taken as it is, unless a limit is named.
    limits_.fit = command.fit && (!command.codes || command.maxRows || command.maxLength);
    if (command.maxRows) limits_.maxRows = *command.maxRows;
    limits_.maxLength = command.maxLength;
  }

  // False when the file could not be read at all.
  bool ImportFile(const std::string& name, DataWriter& data) {
    bool fromStdin = name == "-";
    shownName_ = fromStdin ? "standard input" : name;
    dos::OpenedFile opened;
    if (!fromStdin) opened = dos::OpenRegularFile(name, O_RDONLY);
    if (opened.error != 0) {
      err_ << "quoteview: " << OpenErrorText(name, opened.error) << "\n";
      return false;
    }
    int fd = fromStdin ? 0 : opened.fd.get();
    struct stat info {};
    bool read = true;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      FileId id{info.st_dev, info.st_ino};
      for (const auto& [seen, seenName] : seen_) {
        if (seen == id) {
          if (command_.verbose) out_ << shownName_ << ": the same file as " << seenName << ", read once\n";
          read = false;
        }
      }
      if (read) seen_.emplace_back(id, shownName_);
    }
    if (read) read = ImportFrom(fd, data);
    return read;
  }

  Totals totals;
  bool readFailed = false;  // a file ended in a read error part-way
  bool anyRead = false;

 private:
  struct FileCounts {
    long read = 0, imported = 0, skipped = 0, duplicates = 0, tooLong = 0;
  };
  struct Staged {
    std::string quote;  // its memory used again
    uint64_t hash = 0;
    long firstLine = 0;
    FileCounts before;  // the file's counts when it was read
  };
  static constexpr size_t kBatch = 16;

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
      totals.noText.push_back(shownName_);
      if (command_.verbose) out_ << shownName_ << ": skipped, not a text file\n";
      return false;
    }
    // A NUL byte further on takes back what the file gave.
    Totals before = totals;
    bool anyReadBefore = anyRead;
    int64_t rewindTo = data.Mark();
    anyRead = true;
    ImportFormat format = command_.format.value_or(GuessFormat(start));
    EntryReader entries(lines, format, command_.codes);
    file_ = {};
    RawEntry entry, pending;
    bool havePending = false, pendingAuthored = false;
    bool plain = format == ImportFormat::kLines && !command_.codes;
    while (!data.tooLarge && !data.failed && dos::PendingSignal() == 0 && entries.Next(entry)) {
      ++file_.read;
      // "-- Name" on the line after a quote is that quote's author.
      if (plain && havePending && !pendingAuthored && !entry.tooLong && !pending.tooLong &&
          IsAttribution(entry.lines[0])) {
        pending.lines.push_back(std::move(entry.lines[0]));
        pendingAuthored = true;
        --file_.read;
        continue;
      }
      if (havePending) Take(pending, data);
      std::swap(pending, entry);
      havePending = true;
      pendingAuthored = false;
    }
    if (havePending && !data.tooLarge && !data.failed && dos::PendingSignal() == 0) Take(pending, data);
    Drain(data);
    if (lines.SawNul()) {
      totals = before;
      anyRead = anyReadBefore;
      data.Rewind(rewindTo);
      totals.noText.push_back(shownName_);
      if (command_.verbose) out_ << shownName_ << ": skipped, not a text file\n";
      return false;
    }
    if (lines.ReadFailed() && dos::PendingSignal() == 0) {
      err_ << "quoteview: " << shownName_ << ": " << std::strerror(EIO) << " after line "
           << lines.LineNumber() << "\n";
      readFailed = true;
    }
    out_ << shownName_ << ": " << file_.read << " entries read, " << file_.imported << " imported";
    if (file_.duplicates > 0) out_ << ", " << file_.duplicates << " already there";
    if (file_.tooLong > 0) out_ << ", " << file_.tooLong << " too long for the door";
    out_ << ", " << file_.skipped << " skipped\n";
    totals.imported += file_.imported;
    return true;
  }

  bool IsAttribution(const std::string& raw) {
    if (!MayBeAttribution(raw, command_.from.has_value())) return false;
    size_t odd = 0;
    return IsAttributionOnly(decoder_.Decode(raw, odd));
  }

  // An entry converted and fitted waits in a batch; the batch's slots in
  // the known quotes' table are fetched together, so that their memory
  // latencies overlap instead of coming one after another.
  void Take(const RawEntry& entry, DataWriter& data) {
    if (staged_.size() == stagedCount_) staged_.emplace_back();
    Staged& staged = staged_[stagedCount_];
    std::string& quote = staged.quote;
    quote.clear();
    if (!entry.tooLong) Convert(entry, quote);
    if (quote.empty() && !(command_.codes && !entry.tooLong)) {
      ++file_.skipped;
      Note(entry.firstLine, entry.tooLong ? "entry skipped: longer than 64 KiB" : "entry skipped: empty");
      return;
    }
    staged.hash = 0;
    if (!command_.keepDuplicates) {
      staged.hash = QuoteHash(quote);
      known_.Prefetch(staged.hash);
    }
    if (!FitsTheDoor(quote, limits_)) {
      ++file_.tooLong;
      ++totals.tooLong;
      Note(entry.firstLine, "entry skipped: too long for the door");
      return;
    }
    staged.firstLine = entry.firstLine;
    staged.before = file_;
    ++stagedCount_;
    // Notes come in the file's order: --verbose takes one entry at a time.
    if (stagedCount_ == (command_.verbose ? 1 : kBatch)) Drain(data);
  }

  // The batch into QUOTE.DAT, in order; what follows a write that failed is
  // counted as if it had not been read.
  void Drain(DataWriter& data) {
    for (size_t i = 0; i < stagedCount_; ++i) {
      if (data.tooLarge || data.failed) {
        file_.read = staged_[i].before.read;
        file_.skipped = staged_[i].before.skipped;
        file_.tooLong = staged_[i].before.tooLong;
        break;
      }
      Put(staged_[i], data);
    }
    stagedCount_ = 0;
  }

  void Put(const Staged& staged, DataWriter& data) {
    const std::string& quote = staged.quote;
    if (!command_.keepDuplicates) {
      if (known_.Has(quote, staged.hash)) {
        ++file_.duplicates;
        ++totals.duplicates;
        Note(staged.firstLine, "entry skipped: already there");
        return;
      }
    }
    int64_t offset = data.Position();
    if (!data.Add(quote) || !data.Add(kLineEnd)) return;
    // The file's own entries are all kept with --codes: it is the door's text.
    if (!command_.keepDuplicates && !command_.codes) known_.Remember(staged.hash, offset);
    if (quote.size() > kViewerLineBytes) {
      ++totals.pastViewer;
      Note(staged.firstLine,
           "longer than the viewer's " + std::to_string(kViewerLineBytes) + " bytes: its window cuts it");
    }
    ++file_.imported;
  }

  // The entry's QUOTE.DAT line into `quote` (empty).
  void Convert(const RawEntry& entry, std::string& quote) {
    size_t odd = 0;
    auto report = [&](long line, char32_t from, std::string_view to, Cp437Encoder::Change change) {
      Changed(line, from, to, change);
    };
    if (command_.codes) {
      for (size_t i = 0; i < entry.lines.size(); ++i) {
        size_t before = odd;
        long number = entry.firstLine + static_cast<long>(i);
        if (i > 0) quote += '|';
        quote += BuildCodesQuote({entry.lines[i]}, number, decoder_, encoder_, odd, report);
        Odd(number, odd - before);
      }
      return;
    }
    if (entry.lines.size() == 1 && !command_.from &&
        ConvertPlainLine(entry.lines[0], entry.firstLine, encoder_, report, quote))
      return;
    // The lines' memory is used again from entry to entry.
    if (decoded_.size() < entry.lines.size()) decoded_.resize(entry.lines.size());
    decoded_.erase(decoded_.begin() + static_cast<long>(entry.lines.size()), decoded_.end());
    for (size_t i = 0; i < entry.lines.size(); ++i) {
      size_t before = odd;
      long number = entry.firstLine + static_cast<long>(i);
      decoder_.DecodeInto(entry.lines[i], decoded_[i].text, odd);
      decoded_[i].number = number;
      Odd(number, odd - before);
    }
    quote = BuildQuote(decoded_, encoder_, report,
                       command_.keepLines ? LineBreaks::kKeepAll : LineBreaks::kByShape);
  }

  void Odd(long line, size_t bytes) {
    if (bytes == 0) return;
    ++totals.oddLines;
    Note(line,
         std::to_string(bytes) + (command_.from ? " bytes that are no " + *command_.from + " replaced by ?"
                                                : " bytes that are no UTF-8 taken as CP437"));
  }

  void Note(long line, const std::string& what) {
    if (command_.verbose) out_ << shownName_ << ":" << line << ": " << what << "\n";
  }

  void Changed(long line, char32_t from, std::string_view to, Cp437Encoder::Change change) {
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
  KnownQuotes& known_;
  SourceDecoder decoder_;
  FitLimits limits_;
  std::string shownName_;
  Cp437Encoder encoder_;
  std::vector<SourceLine> decoded_;
  std::vector<Staged> staged_;
  size_t stagedCount_ = 0;
  std::vector<std::pair<FileId, std::string>> seen_;
  FileCounts file_;
};

struct OldData {
  dos::Fd fd;
  int64_t size = 0;
  bool endsWithLf = true;
};

bool OpenOldData(const std::string& path, OldData& old, std::ostream& err) {
  dos::OpenedFile opened = dos::OpenRegularFile(path, O_RDONLY);
  if (opened.error != 0) {
    if (opened.error == ENOENT) return true;
    err << "quoteview: " << OpenErrorText(path, opened.error) << "\n";
    return false;
  }
  old.fd = std::move(opened.fd);
  old.size = opened.st.st_size;
  char last = '\n';
  auto lastByte = [&] {
    return dos::ReadUpTo(old.fd.get(), &last, 1, static_cast<off_t>(old.size - 1)) == 1;
  };
  // A DOS editor's end-of-file mark goes: after it, new quotes would be lost
  // to DOS readers, and the mark itself would become a quote.
  while (old.size > 0 && lastByte() && last == '\x1a') --old.size;
  if (old.size == 0 || !lastByte()) last = '\n';
  old.endsWithLf = last == '\n';
  return true;
}

// An index left by a writer that was killed between its two renames, or a
// QUOTE.DAT edited by hand, is rebuilt before anything else, so that the
// pair fits even when this import changes nothing.
bool MendPair(const std::string& dataPath, const std::string& pointerPath, quotedb::WriterLock& lock,
              std::ostream& err) {
  dos::OpenedFile data = dos::OpenRegularFile(dataPath, O_RDONLY);
  dos::OpenedFile pointer = dos::OpenRegularFile(pointerPath, O_RDONLY);
  if (data.error != 0 || pointer.error != 0) return true;
  struct stat d {
  }, p{};
  if (::fstat(data.fd.get(), &d) != 0 || ::fstat(pointer.fd.get(), &p) != 0 ||
      quotedb::PairFits(data.fd.get(), d.st_size, pointer.fd.get(), p.st_size))
    return true;
  quotedb::RebuildOutcome mended = quotedb::WriteIndexFor(data.fd.get(), dataPath, pointerPath, lock);
  if (!mended.ok) {
    err << "quoteview: " << pointerPath << " does not fit " << dataPath << " and " << mended.error << "\n";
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

// About how many quotes the named regular files hold, for the room made
// ahead for them: their bytes at the line length of the first one's start
// (a quote is a line at least, so entries of several lines only make more
// room than needed).
int64_t InputQuotes(const std::vector<std::string>& files) {
  int64_t bytes = 0;
  int64_t perLine = 0;
  struct stat info {};
  for (const std::string& file : files) {
    if (file == "-" || ::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    bytes += info.st_size;
    if (perLine != 0 || info.st_size == 0) continue;
    dos::OpenedFile f = dos::OpenRegularFile(file, O_RDONLY);
    if (f.error != 0) continue;
    char sample[64 * 1024];
    size_t n = dos::ReadUpTo(f.fd.get(), sample, sizeof sample, 0);
    auto lines = std::count(sample, sample + n, '\n');
    if (lines > 0) perLine = std::max<int64_t>(static_cast<int64_t>(n) / lines, 16);
  }
  return bytes / (perLine > 0 ? perLine : 64);
}

// The files that are no text (a fortune file's .dat index) in one line.
void ReportNoText(const std::vector<std::string>& names, bool verbose, std::ostream& out) {
  if (names.empty()) return;
  out << names.size() << (names.size() == 1 ? " file" : " files") << " skipped, not text";
  if (!verbose) {
    for (size_t i = 0; i < names.size(); ++i) out << (i == 0 ? ": " : ", ") << names[i];
  }
  out << "\n";
}

void ReportTotals(const Totals& t, const LongCommand& command, const std::string& dataPath, uint32_t quotes,
                  std::ostream& out) {
  out << dataPath << ": " << t.imported << " quotes imported, " << quotes << " in all; " << t.transliterated
      << " characters transliterated, " << t.replaced << " replaced";
  if (t.duplicates > 0) out << "; already there: " << t.duplicates;
  if (t.tooLong > 0) out << "; too long for the door: " << t.tooLong;
  if (t.pastViewer > 0)
    out << "; longer than the viewer's " << kViewerLineBytes << " bytes: " << t.pastViewer;
  if (t.oddLines > 0)
    out << "; " << t.oddLines << (t.oddLines == 1 ? " line" : " lines")
        << (command.from ? " with bytes that are no " + *command.from : std::string(" taken as CP437"));
  out << "\n";
}

}  // namespace

int RunImport(const LongCommand& command, const std::string& dataPath, const std::string& pointerPath,
              std::ostream& out, std::ostream& err) {
  bool utf8 = console::LocaleEncoding() == console::Encoding::kUtf8;
  UseUtf8Ctype();
  quotedb::WriterLock lock(dataPath, command.wait, dos::SystemClock());
  if (!lock.Ok()) {
    err << "quoteview: " << quotedb::LockFailure(lock, dataPath + " unchanged") << "\n";
    return 1;
  }
  if (!MendPair(dataPath, pointerPath, lock, err)) return 1;
  std::string realData = quotedb::RealQuotePath(dataPath);
  // What a killed writer left goes even when this import changes nothing.
  dos::RemoveStaleTemporaries(realData);
  dos::RemoveStaleTemporaries(quotedb::RealQuotePath(pointerPath));
  OldData old;
  if (!command.replace && !OpenOldData(dataPath, old, err)) return 1;
  if (old.size > quotedb::kLargestDataBytes) {
    err << "quoteview: " << quotedb::TooLargeMessage(dataPath, old.size) << "; nothing imported\n";
    return 1;
  }
  int error = 0;
  std::unique_ptr<dos::FileReplacement> data = dos::FileReplacement::Begin(realData, error);
  if (!data) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(error) << "\n";
    return 1;
  }
  // The old quotes go in front while the new ones are read; the new file
  // is dropped unless both are in whole.
  int64_t keep = old.size + (old.endsWithLf ? 0 : 2);
  std::optional<FrontCopy> copy;
  if (old.fd.valid()) copy.emplace(old.fd.get(), data->Fd(), old.size, !old.endsWithLf);
  // Where the old quotes are read anyway, the new index is taken from the
  // bytes as they are laid down, old and new, instead of reading the whole
  // new file again at the end. (Before the writer, whose thread feeds it.)
  std::unique_ptr<dos::FileReplacement> pointer;
  std::optional<quotedb::IndexFeed> feed;
  DataWriter writer(data->Fd(), keep);
  KnownQuotes known(old.fd.get(), old.size, keep, writer);
  if (!command.keepDuplicates) {
    pointer = dos::FileReplacement::Begin(quotedb::RealQuotePath(pointerPath), error);
    if (!pointer) {
      err << "quoteview: cannot write " << pointerPath << ": " << std::strerror(error)
          << "; nothing changed\n";
      return 1;
    }
    feed.emplace(pointer->Fd());
  }
  if (feed) {
    writer.Tap(&*feed);
    // The old quotes' bytes are fed on the writing thread, while they are
    // hashed here.
    writer.FeedFront(old.fd.get(), old.size, !old.endsWithLf);
  }
  if (!command.keepDuplicates && !known.LoadOld(InputQuotes(command.files))) {
    err << "quoteview: cannot read " << dataPath << ": " << std::strerror(EIO) << "; nothing imported\n";
    return 1;
  }
  Importer importer(command, out, err, utf8, known);
  int filesRead = 0;
  for (const std::string& file : command.files) {
    if (writer.tooLarge || writer.failed || dos::PendingSignal() != 0) break;
    if (importer.ImportFile(file, writer)) ++filesRead;
  }
  writer.Flush();
  ReportNoText(importer.totals.noText, command.verbose, out);
  if (dos::PendingSignal() != 0) {
    err << "quoteview: interrupted; " << dataPath << " unchanged\n";
    return 1;
  }
  if (writer.tooLarge) {
    err << "quoteview: the import would take " << dataPath << " past the " << quotedb::kLargestDataBytes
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
    if (importer.totals.duplicates == 0 || command.replace) {
      err << "quoteview: no quote to import; nothing changed\n";
      return command.replace ? 1 : 0;
    }
    out << dataPath << ": nothing new, " << importer.totals.duplicates << " already there; nothing changed\n";
    if (old.fd.valid()) out << SummaryLine(SummariseData(old.fd.get(), false)) << "\n";
    return 0;
  }
  int writeError = writer.Error();
  bool copied = !copy || copy->Finish();
  if (!copied) writeError = errno;
  if (dos::PendingSignal() != 0) {
    err << "quoteview: interrupted; " << dataPath << " unchanged\n";
    return 1;
  }
  if (writer.failed || !copied) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(writeError)
        << "; nothing changed\n";
    return 1;
  }
  // Quotes taken back (a file found to be no text) leave nothing behind.
  if (::ftruncate(data->Fd(), writer.Position()) != 0) {
    err << "quoteview: cannot write " << dataPath << ": " << std::strerror(errno) << "; nothing changed\n";
    return 1;
  }
  quotedb::RebuildOutcome index;
  // The feed must have seen the file byte for byte; else the file is scanned.
  if (feed && writer.FeedKept() && feed->Position() == writer.Position() && !feed->TooLarge() &&
      feed->Finish()) {
    index = {true, feed->Entries(), {}, 0, feed->Summary()};
  } else {
    pointer = quotedb::PrepareIndexFor(data->Fd(), dataPath, pointerPath, index, false);
  }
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
  std::vector<quotedb::NewQuoteFile> files = {{realData, data.get(), old.size},
                                              {quotedb::RealQuotePath(pointerPath), pointer.get()}};
  if (!quotedb::CommitQuoteFiles(lock, files, failure, partly)) {
    err << "quoteview: " << failure << (partly ? "; run quoteview --rebuild" : "; nothing changed") << "\n";
    return 1;
  }
  ReportTotals(importer.totals, command, dataPath, index.entries - 1, out);
  out << SummaryLine(index.summary) << "\n";
  return 0;
}

}  // namespace viewer
