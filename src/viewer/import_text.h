#pragma once
// One entry of the sysop's file turned into one QUOTE.DAT line in the door's
// form: body text, "|" for a forced break, "|  - Name" for the author.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/cp437_encoder.h"

namespace viewer {

// A line as read, its bytes decoded and cleaned.
struct SourceLine {
  std::u32string text;
  long number = 0;  // in its file, from 1
};

// UTF-8 decoded; a byte that is no UTF-8 becomes kRawByteBase + byte (taken
// as CP437), counted in `rawBytes`. Backspace overstrike (X\bX, _\bX) is
// reduced to the character, tabs expanded to blanks, other control codes
// (and a byte-order mark) dropped.
std::u32string DecodeLine(std::string_view bytes, size_t* rawBytes = nullptr);
// The same into `out`, whose memory is used again.
void DecodeLineInto(std::string_view bytes, std::u32string& out, size_t* rawBytes = nullptr);

// Where a "quote -- Name" tail begins within a line: the marker's position
// and the name's, or npos. The text before must end a sentence, or the
// marker be a dash (not "- ") and the name at most six words; the name must
// not begin with a small letter.
struct Tail {
  size_t marker = std::u32string::npos;
  size_t name = std::u32string::npos;
};
Tail FindTail(const std::u32string& line);
// The text before a tail's marker may end with this.
bool EndsSentence(char32_t c);

// Reports one changed character: its line, what it was, what it became.
using ChangeReport =
    std::function<void(long line, char32_t from, std::string_view to, Cp437Encoder::Change change)>;

// A line that is only an attribution: "-- Name", "— Name", "― Name" or
// "- Name", indented or not, the name not starting with a small letter.
bool IsAttributionOnly(const std::u32string& line);

// Verse, dialogue, lists and pictures keep their lines; prose is joined.
enum class LineBreaks { kByShape, kKeepAll };

// Most of the lines short (under 45 characters), or most of them indented:
// the entry's line breaks matter.
bool KeepsItsLines(const std::vector<const std::u32string*>& body);

// The entry's CP437 line without its line end; empty when nothing is left.
// Prose lines are joined by blanks and runs of blank lines become one "|";
// lines that keep their breaks (always with kKeepAll) are each ended by a
// "|", a blank line between them an empty part. A trailing attribution (a
// last line starting with "--", "—", "―" or "- ", with its indented
// continuation lines, or a tail as FindTail) becomes the author.
std::string BuildQuote(const std::vector<SourceLine>& lines, Cp437Encoder& encoder,
                       const ChangeReport& report, LineBreaks breaks = LineBreaks::kByShape);

}  // namespace viewer
