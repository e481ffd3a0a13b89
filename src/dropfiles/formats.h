#pragma once
// Every drop-file format the door reads, in one table: the name that chooses
// it, its reader and writer, and what the messages say of it. A new format
// is one more row.
#include <cstdint>
#include <string>

namespace dropfiles {

struct DropContext;

// One per format, numbered as the door has always numbered them.
enum class DropFileKind : int16_t {
  kNone = 0,
  kPcboardSys = 1,
  kUsersSys = 2,
  kDoorSys = 3,
  kCallInfo = 4,
  kDorInfo = 6,
  kSfDoors = 7,
  kUserInfo = 8,
  kGtUser = 9,
  kTriBbs = 10,
  kDoor32Sys = 11,
};

using DropFileRoutine = void (*)(DropContext&);

// The lines of a text drop file that name the board (0: none); the sysop's
// name is two lines, first and last name, where SysopLast is set.
struct BoardLines {
  uint8_t Bbs = 0, Sysop = 0, SysopLast = 0;
};

struct DropFileFormat {
  const char* Name;              // what the path ends in
  const char* Listed = nullptr;  // as the refusal message names it; nullptr: Name
  int ListedAt = 0;              // its place in that message
  bool Contains = false;         // Name anywhere in the last 12 characters instead
  DropFileKind Kind = DropFileKind::kNone;
  DropFileRoutine Read = nullptr;   // nullptr: the start-up reads it its own way
  DropFileRoutine Write = nullptr;  // nullptr: nothing goes back
  bool WritesOthersFirst = false;   // the write-back changes other files before the drop file
  bool Alone = false;               // needs no configuration: may be named on the command line
  BoardLines Board = {};            // for a door run on the drop file alone
};

// The first format whose test the (upper-cased) path passes, or nullptr;
// the formats are tried in one fixed order.
const DropFileFormat* ChooseDropFile(const std::string& upperPath);
// The format whose very file name (in any case; DORINFOx.DEF with any x) the
// path has, when that format may be named without a configuration; nullptr
// for every other path, configuration files included.
const DropFileFormat* DropFileNamedAlone(const std::string& path);
const DropFileFormat* FormatOfKind(DropFileKind kind);

// Every format's name for the sysop, five to a line ("A, B, ... or J").
std::string ListedFormats();

}  // namespace dropfiles
