#pragma once
// Which reader and writer serve a drop file, chosen by the end of its
// upper-cased path.
#include <string>

#include "dropfiles/drop_context.h"
#include "dos/clock.h"
#include "framework/session.h"

namespace framework {

using DropFileRoutine = void (*)(dropfiles::DropContext&);

struct DropFileFormat {
  const char* Name;      // what the path ends in
  bool Contains;         // "DORINFO" anywhere in the last 12 characters
  int16_t Kind;          // its DropFileKind
  DropFileRoutine Read;  // nullptr: the start-up reads it its own way
  DropFileRoutine Write;  // nullptr: nothing goes back
  bool Alone;            // needs no configuration: may be named on the command line
};

// The first format whose test the path passes, or nullptr.
const DropFileFormat* ChooseDropFile(const std::string& upperPath);
// The format whose very file name (in any case; DORINFOx.DEF with any x) the
// path has, when that format may be named without a configuration; nullptr
// for every other path, configuration files included.
const DropFileFormat* DropFileNamedAlone(const std::string& path);
const DropFileFormat* FormatOfKind(int16_t kind);

// The reader's and writer's view of the session's drop file.
dropfiles::DropContext MakeDropContext(Session& session, dos::Clock& clock);

}  // namespace framework
