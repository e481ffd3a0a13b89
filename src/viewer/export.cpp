/*
 * Turns the lines of a CP437 quote file into UTF-8 text. RunExport reads blocks, joins them into
 * lines and hands each to ExportQuote, which appends to a shared text buffer that Sink takes over
 * in pieces of about 64 KiB. A new target file only replaces the old one in Sink::Finish, so every
 * error path must return before that call.
 */
#include "viewer/export.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "console/cp437.h"
#include "dos/descriptor.h"
#include "dos/replace_file.h"
#include "viewer/import_output.h"
#include "viewer/quote_file.h"

namespace viewer {
namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr std::string_view kAuthor = "  - ";
constexpr std::string_view kFortuneAuthor = "\t\t-- ";

// "%" and blanks alone: a line the import takes for the end of an entry.
bool ReadsAsSeparator(std::string_view line) {
  // The search starts after the percent sign, so "%" and "%  " match, while "% a" and " %" do not;
  // a tab counts as text.
  return !line.empty() && line[0] == '%' && line.find_first_not_of(' ', 1) == std::string_view::npos;
}

// Only the leading percent sign is swapped: "%  " goes out as U+FF05 and two blanks, which no
// longer reads as the end of an entry.
void AppendLine(std::string_view line, std::string& out) {
  if (ReadsAsSeparator(line)) {
    console::AppendUtf8(kEscapedPercent, out);
    line.remove_prefix(1);
  }
  for (char c : line) console::AppendGlyphUtf8(static_cast<unsigned char>(c), out);
  out += '\n';
}

// Where the output goes: standard output, or a new file put in place at the end.
class Sink {
 public:
  Sink(std::ostream& out) : out_(&out) {}
  Sink(std::unique_ptr<dos::FileReplacement> file) : file_(std::move(file)) {}

  // Empties `bytes` whether or not the write worked, so the caller can fill the same buffer again.
  // A failure sticks: later calls return false too, and a file gets no further writes.
  bool Write(std::string& bytes) {
    if (out_) {
      out_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      failed_ = failed_ || !*out_;
    } else if (!failed_) {
      failed_ = !dos::WriteAllAt(file_->Fd(), bytes, written_);
      written_ += static_cast<int64_t>(bytes.size());
    }
    bytes.clear();
    return !failed_;
  }
  bool Finish(int& error) {
    if (out_) {
      out_->flush();
      error = EIO;
      return !failed_ && *out_;
    }
    error = errno;
    return !failed_ && file_->Commit(error);
  }

 private:
  // Either `out_` or `file_` is set, never both; the constructor used decides which.
  std::ostream* out_ = nullptr;
  std::unique_ptr<dos::FileReplacement> file_;
  int64_t written_ = 0;
  bool failed_ = false;
};

}  // namespace

void ExportQuote(std::string_view quote, ExportFormat format, std::string& out) {
  if (format == ExportFormat::kLines) return AppendLine(quote, out);
  // Fortune text takes one pass per part: "Hi|  - Bob" gives "Hi", then two tabs and "-- Bob",
  // then "%". An empty part still gives an empty line, so no bar is lost.
  for (;;) {
    size_t bar = quote.find('|');
    std::string_view part = quote.substr(0, bar);
    if (part.starts_with(kAuthor)) {
      // Starting with tabs, this line cannot read as a separator and needs no escape.
      out += kFortuneAuthor;
      part.remove_prefix(kAuthor.size());
      for (char c : part) console::AppendGlyphUtf8(static_cast<unsigned char>(c), out);
      out += '\n';
    } else {
      AppendLine(part, out);
    }
    if (bar == std::string_view::npos) break;
    quote.remove_prefix(bar + 1);
  }
  out += "%\n";
}

int RunExport(const std::string& dataPath, ExportFormat format, const std::string& target, std::ostream& out,
              std::ostream& err) {
  // The source is opened before the target, so a missing QUOTE.DAT ends the run before a
  // replacement is begun.
  dos::OpenedFile data = dos::OpenRegularFile(dataPath, O_RDONLY);
  if (data.error != 0) {
    err << "quoteview: " << OpenErrorText(dataPath, data.error) << "\n";
    return 1;
  }
  int fd = data.fd.get();
  int error = 0;
  std::unique_ptr<Sink> sink;
  if (target == "-") {
    sink = std::make_unique<Sink>(out);
  } else {
    std::unique_ptr<dos::FileReplacement> file = dos::FileReplacement::Begin(target, error);
    if (!file) {
      err << "quoteview: cannot write " << target << ": " << std::strerror(error) << "\n";
      return 1;
    }
    sink = std::make_unique<Sink>(std::move(file));
  }
  // Lines of any length go out whole: QUOTE.DAT's line is what it is.
  std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
  std::string line, text;
  bool readFailed = false, writeFailed = false;
  for (;;) {
    ssize_t n = ::read(fd, buffer.get(), kBufferBytes);
    if (n < 0 && errno == EINTR) continue;
    readFailed = n < 0;
    if (n <= 0) break;
    const char* p = buffer.get();
    const char* end = p + n;
    while (p < end && !writeFailed) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      // `line` outlives the block: without an LF the rest of the block is kept here and the next
      // read continues it. The CR is tested on the joined line, so a CR LF split between two
      // blocks is still dropped whole.
      line.append(p, lf ? lf : end);
      if (!lf) break;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ExportQuote(line, format, text);
      line.clear();
      p = lf + 1;
      if (text.size() >= kBufferBytes) writeFailed = !sink->Write(text);
    }
    if (writeFailed) break;
  }
  data.fd.Close();
  // A last line without its line end goes out too: it is the sysop's text.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty()) ExportQuote(line, format, text);
  // After a read error the remaining text is held back and Finish is not reached; standard output
  // may already have received earlier pieces.
  if (!readFailed && !writeFailed) writeFailed = !sink->Write(text);
  if (readFailed) {
    err << "quoteview: cannot read " << dataPath << ": " << std::strerror(EIO) << "\n";
    return 1;
  }
  if (writeFailed || !sink->Finish(error)) {
    err << "quoteview: cannot write " << (target == "-" ? "standard output" : target) << ": "
        << std::strerror(error ? error : EIO) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace viewer
