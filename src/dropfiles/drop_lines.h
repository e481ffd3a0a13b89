#pragma once
// What the line-oriented readers and writers share beyond reading and writing
// the lines: the presence check with the read, the port number, the carried
// numbers and the time and date texts.
#include <cstdint>
#include <string>

#include "dropfiles/drop_context.h"
#include "dropfiles/text_lines.h"

namespace dropfiles {

// The presence check, then up to maxLines lines of dc.path, kept with
// their line end in dc.carried, as the format's Values, for the writer.
template <class Values>
const std::vector<std::string>& ReadDropLines(DropContext& dc, int location, size_t maxLines,
                                              bool trim = true) {
  Values& kept = dc.carried.emplace<Values>();
  kept.File = ReadDropTextLines(dc.path, location, maxLines, trim);
  return kept.File.Lines;
}

// Int of the port name without its first three characters ("COM2" gives 2);
// a name shorter than that is an Illegal Function Call at `location`.
int16_t PortNumberOf(const std::string& comPortName, int location);

// A port outside 1 to 15 is no port: the caller is local.
void LocalWhenNoPort(CallerRecord& rec);

// A carried number goes back as the number read, left-trimmed; reading it
// first is what makes a number too large for its line an error.
std::string IntLine(const std::string& line);
std::string LongLine(const std::string& line);

// LogonTime and the LogonMinute taken from it.
void SetLogonTime(CallerRecord& rec, const std::string& hourMinute);
void SetLogonTimeNow(CallerRecord& rec, dos::Clock& clock);
// The HH:MM at the start of a "HH:MM ..." line.
std::string LeadingHourMinute(const std::string& line);

// The file `upperName` in `dir` (which ends in its separator): file names are
// case-sensitive here, and hosts that write lower-case names write all their
// files that way, so the lower-case name serves when only it exists.
std::string SiblingPath(const std::string& dir, const std::string& upperName);

// Today as MM-DD-YY.
std::string TodayDate(dos::Clock& clock);
// hour * 60 + minute of the clock.
int16_t MinuteOfDay(dos::Clock& clock);

}  // namespace dropfiles
