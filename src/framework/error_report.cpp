/*
 * Ends a visit that hit a run-time error: the message is looked up by number, shown on the local
 * screen, logged, and the line is closed. The closing steps stand outside the try block, so they
 * also run when drawing or logging fails with a run-time or memory error. The end itself is a
 * thrown ProgramEnd, so callers must let it pass.
 */
#include "framework/error_report.h"

#include <array>
#include <cstdio>
#include <new>
#include <utility>

#include "dos/basic_text.h"
#include "dos/run_error.h"
#include "framework/banner_screen.h"
#include "framework/com.h"
#include "framework/delay.h"
#include "framework/door.h"
#include "framework/text_file.h"

namespace framework {
namespace {

// clang-format off
constexpr std::array<std::pair<int, const char*>, 32> kMessages = {{
    {1, "NEXT without FOR"},      {2, "Syntax Error"},
    {3, "RETURN without GOSUB"},  {4, "Out of DATA"},
    {5, "Illegal Function Call"}, {6, "Overflow"},
    {7, "Out of Memory"},         {9, "Subscript out of range"},
    {10, "Duplicate Definition"}, {11, "Division by Zero"},
    {13, "Type Mismatch"},        {14, "Out of String Space"},
    {24, "Device Timeout"},       {26, "FOR without NEXT"},
    {29, "WHILE without WEND"},   {30, "WEND without WHILE"},
    {50, "FIELD overflow"},       {52, "Bad File Number"},
    {53, "File not found"},       {54, "Bad File Mode"},
    {55, "File already OPEN"},    {57, "Device I/O Error"},
    {58, "File Already Exists"},  {61, "Disk Full"},
    {62, "Input Past End"},       {63, "Bad record number"},
    {64, "Bad file name"},        {68, "Device unavailable"},
    {70, "Permission denied"},    {75, "Path/File access error"},
    {76, "Path not found"},       {0, nullptr},
}};
// clang-format on

// A number as a list prints it: sign or blank, digits, one blank.
std::string ListNumber(int n) { return dos::TextOf(n) + " "; }

}  // namespace

std::string ErrorMessage(int ErrNum) {
  for (auto [n, text] : kMessages) {
    // The null text marks the table's filler entry, so error 0 also falls through to "Undefined
    // error".
    if (text && n == ErrNum) return text;
  }
  return "Undefined error";
}

std::string ErrorLogLine(int ErrNum, int ErrLine, const dos::LocalTime& t) {
  char when[48];
  // The remainders keep each field within its width, so the text fits the buffer.
  std::snprintf(when, sizeof when, "%02d-%02d-%04d AT %02d:%02d:%02d", t.month % 100, t.day % 100,
                t.year % 10000, t.hour % 100, t.minute % 100, t.second % 100);
  return "Lintelix: ERROR # " + ListNumber(ErrNum) + " in Line" + ListNumber(ErrLine) + " ON " + when;
}

void ErrorReport(console::Console& con, CallerLink& link, dos::Clock& clock, int ErrNum, int ErrLine,
                 const std::string& logPath) {
  try {
    DrawErrorScreen(con);
    con.SetColor(12 + 16, 0);
    con.GotoXY(20, 20);
    con.Write(ErrorMessage(ErrNum));
    con.SetColor(15, 0);
    con.Write("  Aborting.......\r\n");
    // Waits about two seconds at most. The log line is written after the wait, so a run-time error
    // up to here leaves no entry.
    DelayOrLocalKey(con, clock, 2);
    AppendLine(logPath, ErrorLogLine(ErrNum, ErrLine, clock.Now()));
  } catch (const dos::RunError&) {
    // An error of the report itself is not trapped again: the program ends
    // at once, still handing the line back and restoring the terminal.
  } catch (const std::bad_alloc&) {
  }
  ComClose(link);
  con.Flush();
  throw ProgramEnd{0};
}

}  // namespace framework
