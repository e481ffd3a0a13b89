/*
 * Gives the readers and writers one shared way to turn port names, carried numbers and clock
 * readings into record values and text.
 */
#include "dropfiles/drop_lines.h"

#include <sys/stat.h>

#include <cstdio>

#include "dos/basic_text.h"
#include "dos/run_error.h"

namespace dropfiles {

int16_t PortNumberOf(const std::string& comPortName, int location) {
  // Tested first because substr(3) would throw std::out_of_range on a shorter name. Exactly three
  // characters pass, and IntOf then gets an empty string.
  if (comPortName.size() < 3) throw dos::RunError(dos::kIllegalFunctionCall, location);
  return dos::IntOf(comPortName.substr(3));
}

std::string IntLine(const std::string& line) { return dos::DigitsOf(dos::IntOf(line)); }
std::string LongLine(const std::string& line) { return dos::DigitsOf(dos::LongOf(line)); }

void SetLogonTime(CallerRecord& rec, const std::string& hourMinute) {
  rec.LogonTime = hourMinute;
  rec.LogonMinute = LogonMinuteOf(hourMinute);
}

void SetLogonTimeNow(CallerRecord& rec, dos::Clock& clock) { SetLogonTime(rec, CurrentHourMinute(clock)); }

std::string LeadingHourMinute(const std::string& line) { return dos::Trimmed(line.substr(0, 5)); }

std::string TodayDate(dos::Clock& clock) {
  dos::LocalTime t = clock.Now();
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", t.month % 100, t.day % 100, t.year % 100);
  return buf;
}

int16_t MinuteOfDay(dos::Clock& clock) {
  dos::LocalTime t = clock.Now();
  // At most 23 * 60 + 59 = 1439, well inside 16 bits.
  return static_cast<int16_t>(t.hour * 60 + t.minute);
}

void LocalWhenNoPort(CallerRecord& rec) {
  // Ports 1 to 15 leave the record untouched; otherwise the rate is overwritten, so callers set it
  // beforehand.
  if (rec.ComPort >= 1 && rec.ComPort <= 15) return;
  rec.ComPort = 0;
  rec.LocalMode = 1;
  rec.BaudRate = "LOCAL";
}

std::string SiblingPath(const std::string& dir, const std::string& upperName) {
  std::string upper = dir + upperName;
  std::string lower = dir + dos::LowerCase(upperName);
  struct stat st {};
  // With both files present, or neither, the upper-case path is returned.
  if (::stat(upper.c_str(), &st) != 0 && ::stat(lower.c_str(), &st) == 0) return lower;
  return upper;
}

}  // namespace dropfiles
