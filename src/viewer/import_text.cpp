/*
 * Decodes source lines into code points and makes one quote in the door's form out of an entry's
 * lines. DecodeLineInto settles UTF-8, tabs and overstrikes first, so the later steps see plain
 * text indented with blanks. BuildQuote then splits the author from the body, decides whether the
 * body keeps its line breaks, and sends both through QuoteWriter, body first. The writer holds
 * blanks and breaks back until another character follows, so none are left at the end of the
 * quote.
 */
#include "viewer/import_text.h"

#include <algorithm>
#include <optional>
#include <span>

namespace viewer {
namespace {

constexpr int kTabColumns = 8;
constexpr char32_t kBom = 0xFEFF;
constexpr char32_t kEmDash = 0x2014;
constexpr char32_t kBar = 0x2015;

// The length of the UTF-8 sequence at `at` and its code point, or 0.
size_t DecodeOne(std::string_view s, size_t at, char32_t& cp) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    cp = lead;
    return 1;
  }
  // A lead of 0x80 to 0xC1 is a continuation byte or could only start an overlong form, so it gets
  // length 0.
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > s.size()) return 0;
  // The mask keeps the lead's payload bits, 0x0F for three bytes. E2 80 94 gives 0x2, then 0x80,
  // then 0x2014.
  cp = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(at + k) & 0x3F);
  }
  bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return overlong || surrogate || cp > 0x10FFFF ? 0 : length;
}

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == kBom; }

bool IsBlank(char32_t c) { return c == ' '; }

size_t Indent(const std::u32string& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

bool IsBlankLine(const std::u32string& s) { return Indent(s) == s.size(); }

std::u32string Trim(const std::u32string& s, size_t from = 0, size_t to = std::u32string::npos) {
  to = std::min(to, s.size());
  while (from < to && IsBlank(s[from])) ++from;
  while (to > from && IsBlank(s[to - 1])) --to;
  return s.substr(from, to - from);
}

// The marker's length at `at`, or 0.
size_t MarkerAt(const std::u32string& s, size_t at) {
  if (at >= s.size()) return 0;
  if (s[at] == kEmDash || s[at] == kBar) return 1;
  // A hyphen counts only when doubled or followed by a blank, so "well-known" holds no marker.
  if (s[at] == '-' && at + 1 < s.size() && (s[at + 1] == '-' || s[at + 1] == ' ')) return 2;
  return 0;
}

// The name after a marker: further dashes and blanks skipped.
size_t NameStart(const std::u32string& s, size_t at) {
  while (at < s.size() && (s[at] == '-' || s[at] == kEmDash || s[at] == kBar || IsBlank(s[at]))) ++at;
  return at;
}

int Words(const std::u32string& s) {
  int words = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (!IsBlank(s[i]) && (i == 0 || IsBlank(s[i - 1]))) ++words;
  return words;
}

// The attribution line of a multi-line entry: it starts with a marker, and
// every line after it is indented at least as far (the continuation of a
// long attribution).
std::optional<size_t> AttributionLine(std::span<const SourceLine> lines) {
  for (size_t i = lines.size() - 1; i >= 1; --i) {
    const std::u32string& text = lines[i].text;
    size_t indent = Indent(text);
    if (MarkerAt(text, indent) != 0 && NameStart(text, indent) < text.size()) {
      bool continued = true;
      for (size_t k = i + 1; k < lines.size() && continued; ++k) {
        size_t more = Indent(lines[k].text);
        // A blank line or one at the margin is no continuation. Below "  -- Ann", a line indented
        // by two or more carries the name on.
        continued = more > 0 && more >= indent && more < lines[k].text.size();
      }
      if (continued) return i;
    }
    if (indent == 0) break;  // no earlier line can have this one as its continuation
  }
  return std::nullopt;
}

class QuoteWriter {
 public:
  QuoteWriter(Cp437Encoder& encoder, const ChangeReport& report) : encoder_(encoder), report_(report) {}

  // Blanks collapse to one, so that no wrapped piece can begin "  - ".
  void Text(const std::u32string& text, long line) {
    const char32_t* p = text.data();
    size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
      char32_t c = p[i];
      if (IsPlainAscii(c)) {
        // A run of characters that are their own CP437 byte, in one go.
        Separate();
        size_t run = i + 1;
        while (run < n && IsPlainAscii(p[run])) ++run;
        size_t at = out_.size();
        out_.resize(at + (run - i));
        char* to = out_.data() + at;
        for (size_t k = i; k < run; ++k) *to++ = static_cast<char>(p[k]);
        i = run - 1;
        continue;
      }
      if (IsBlank(c)) {
        // Only noted, not written: blanks at the start or after a pending break vanish.
        blank_ = !out_.empty() && !breakNext_;
        continue;
      }
      Separate();
      size_t at = out_.size();
      Cp437Encoder::Change change = encoder_.Append(c, out_);
      if (change != Cp437Encoder::Change::kNone && report_)
        report_(line, c, std::string_view(out_).substr(at), change);
    }
    // The end of a line counts as a blank, so the next Text call is joined on with one space
    // unless a break is asked for.
    blank_ = !out_.empty() && !breakNext_;
  }
  void Break(int count = 1) {
    // The larger count wins, so repeated calls do not add up. Before the first text a break does
    // nothing.
    if (!out_.empty()) breakNext_ = std::max(breakNext_, count);
  }
  void Author(const std::u32string& name, long line) {
    if (out_.empty()) return Text(name, line);
    // The author mark brings its own "|", so a pending blank or break is dropped rather than
    // written as well.
    out_ += "|  - ";
    blank_ = false;
    breakNext_ = 0;
    Text(name, line);
  }
  std::string Take() { return std::move(out_); }

 private:
  void Separate() {
    if (breakNext_ == 0 && !blank_) return;
    // A break replaces a pending blank; they are never both written.
    if (breakNext_ > 0)
      out_.append(static_cast<size_t>(breakNext_), '|');
    else if (blank_)
      out_ += ' ';
    breakNext_ = 0;
    blank_ = false;
  }

  Cp437Encoder& encoder_;
  const ChangeReport& report_;
  std::string out_;
  bool blank_ = false;
  int breakNext_ = 0;  // the "|" to write before the next character
};

constexpr size_t kShortLine = 45;

}  // namespace

bool EndsSentence(char32_t c) {
  switch (c) {
    case '.':
    case '!':
    case '?':
    case '"':
    case '\'':
    case ')':
    case 0x2026:
    case 0x201D:
    case 0x2019:
    case 0x00BB: return true;
    default: return false;
  }
}

std::u32string DecodeLine(std::string_view bytes, size_t* rawBytes) {
  std::u32string out;
  DecodeLineInto(bytes, out, rawBytes);
  return out;
}

void DecodeLineInto(std::string_view bytes, std::u32string& out, size_t* rawBytes) {
  out.clear();
  out.reserve(bytes.size());
  size_t cursor = 0;  // backspace moves it back; a character then overstrikes
  for (size_t i = 0; i < bytes.size();) {
    // Printable ASCII with nothing to overstrike: the common case.
    if (cursor == out.size()) {
      // The subtraction wraps for bytes below 0x20, so one comparison accepts just 0x20 to 0x7E.
      size_t from = i;
      while (i < bytes.size() && static_cast<unsigned char>(bytes[i] - 0x20) < 0x5F) ++i;
      if (i > from) {
        out.append(bytes.begin() + from, bytes.begin() + i);
        cursor = out.size();
        continue;
      }
    }
    char32_t c;
    size_t length = DecodeOne(bytes, i, c);
    if (length == 0) {
      // The byte is kept inside the code point, so it can be recovered by subtracting
      // kRawByteBase.
      c = kRawByteBase + static_cast<unsigned char>(bytes[i]);
      length = 1;
      if (rawBytes) ++*rawBytes;
    }
    i += length;
    if (c == '\b') {
      if (cursor > 0) --cursor;
      continue;
    }
    if (c == '\t') {
      // Moves at least one column and on to the next multiple of 8: from 3 to 8, from 8 to 16.
      // Over text already there it only moves the cursor.
      do {
        if (cursor < out.size()) {
          ++cursor;
        } else {
          out.push_back(' ');
          cursor = out.size();
        }
      } while (cursor % kTabColumns != 0);
      continue;
    }
    if (IsControl(c)) continue;
    if (cursor < out.size()) {
      // Underlining keeps the letter; bold writes it twice.
      if (c != '_') out[cursor] = c;
      ++cursor;
    } else {
      out.push_back(c);
      cursor = out.size();
    }
  }
}

Tail FindTail(const std::u32string& line) {
  size_t marker = std::u32string::npos;
  // The last fitting marker wins, so dashes earlier in the sentence stay in the body. Starting at
  // 1 makes line[i - 1] valid.
  for (size_t i = 1; i < line.size(); ++i) {
    if (MarkerAt(line, i) == 0) continue;
    bool dash = line[i] == kEmDash || line[i] == kBar;
    // Hyphens need a blank in front; a long dash may also follow the end of a sentence directly,
    // as in "Be brave.—Ann".
    if (IsBlank(line[i - 1]) || (dash && EndsSentence(line[i - 1]))) marker = i;
    if (MarkerAt(line, i) == 2) ++i;
  }
  if (marker == std::u32string::npos) return {};
  size_t name = NameStart(line, marker);
  std::u32string before = Trim(line, 0, marker);
  std::u32string who = Trim(line, name);
  // A small letter after the marker means the sentence goes on, as in "wait -- what".
  if (who.empty() || before.empty() || (who[0] >= 'a' && who[0] <= 'z')) return {};
  bool hyphen = line[marker] == '-' && line[marker + 1] == ' ';
  // Without a sentence end before it, a single hyphen is not enough and a name may have six words
  // at most. "Be brave. - Ann" gives marker 10 and name 12; "Be brave - Ann" gives no tail.
  if (!EndsSentence(before.back()) && (hyphen || Words(who) > 6)) return {};
  return {marker, name};
}

bool IsAttributionOnly(const std::u32string& line) {
  size_t indent = Indent(line);
  if (MarkerAt(line, indent) == 0) return false;
  size_t name = NameStart(line, indent);
  return name < line.size() && !(line[name] >= 'a' && line[name] <= 'z');
}

bool KeepsItsLines(const std::vector<const std::u32string*>& body) {
  if (body.size() < 2) return false;
  size_t shortLines = 0, indented = 0;
  for (const std::u32string* line : body) {
    size_t indent = Indent(*line);
    if (indent > 0) ++indented;
    size_t end = line->size();
    while (end > indent && IsBlank((*line)[end - 1])) --end;
    // Measured without indent and trailing blanks, so a deeply indented verse still counts as
    // short.
    if (end - indent < kShortLine) ++shortLines;
  }
  // More than half is needed: of four lines, two short ones do not decide it, three do.
  return shortLines * 2 > body.size() || indented * 2 > body.size();
}

std::string BuildQuote(const std::vector<SourceLine>& lines, Cp437Encoder& encoder,
                       const ChangeReport& report, LineBreaks breaks) {
  size_t first = 0, end = lines.size();
  while (first < end && IsBlankLine(lines[first].text)) ++first;
  while (end > first && IsBlankLine(lines[end - 1].text)) --end;
  std::span<const SourceLine> kept(lines.data() + first, end - first);
  QuoteWriter writer(encoder, report);
  if (kept.empty()) return {};

  size_t bodyEnd = kept.size();
  std::u32string lastBody;  // the body's last line, when a tail was cut off it
  std::vector<std::pair<std::u32string, long>> author;
  // A separate attribution line is looked for first. Only without one is the last line searched
  // for a tail, which also serves entries of a single line.
  if (std::optional<size_t> a = kept.size() > 1 ? AttributionLine(kept) : std::nullopt) {
    bodyEnd = *a;
    const std::u32string& text = kept[*a].text;
    author.emplace_back(Trim(text, NameStart(text, Indent(text))), kept[*a].number);
    for (size_t k = *a + 1; k < kept.size(); ++k) author.emplace_back(Trim(kept[k].text), kept[k].number);
  } else if (Tail tail = FindTail(Trim(kept.back().text)); tail.marker != std::u32string::npos) {
    std::u32string text = Trim(kept.back().text);
    lastBody = Trim(text, 0, tail.marker);
    author.emplace_back(Trim(text, tail.name), kept.back().number);
    // The last line leaves the loop below, as `lastBody` stands in for it without the author.
    --bodyEnd;
  }
  std::vector<const std::u32string*> body;
  for (size_t i = 0; i < bodyEnd; ++i)
    if (!IsBlankLine(kept[i].text)) body.push_back(&kept[i].text);
  if (!lastBody.empty()) body.push_back(&lastBody);
  // Judged on the body alone, so a short attribution line cannot tip the count.
  bool keepLines = breaks == LineBreaks::kKeepAll || KeepsItsLines(body);
  int blankRun = 0;
  for (size_t i = 0; i < bodyEnd; ++i) {
    if (IsBlankLine(kept[i].text)) {
      ++blankRun;
      continue;
    }
    // With lines kept, one blank line gives "||"; in flowing text a run of blank lines gives a
    // single "|". Otherwise no break is set, and Text joins the lines with a space.
    if (blankRun)
      writer.Break(keepLines ? blankRun + 1 : 1);
    else if (keepLines)
      writer.Break();
    blankRun = 0;
    writer.Text(kept[i].text, kept[i].number);
  }
  if (!lastBody.empty()) {
    if (keepLines) writer.Break();
    writer.Text(lastBody, kept.back().number);
  }
  // Only the first piece gets the author mark; continuation lines follow it after a single space.
  for (size_t k = 0; k < author.size(); ++k) {
    if (k == 0)
      writer.Author(author[k].first, author[k].second);
    else
      writer.Text(author[k].first, author[k].second);
  }
  return writer.Take();
}

}  // namespace viewer
