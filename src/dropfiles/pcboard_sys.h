#pragma once
// PCBOARD.SYS, PCBoard's 128-byte node record, with PCBOARD.DAT and the
// caller's users-file record: read at start-up, written back at exit.
#include <string>

#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kPcboardSysLocation = 50;
constexpr size_t kPcboardSysLength = 128;
// The node record as read, in Carried::Bytes; its language in Carried::Texts.
inline const std::string kPcboardSysKey = "PCBOARD.SYS";
inline const std::string kLanguageKey = "Language";

void ReadPcboardSys(DropContext& dc);
// The users-file record, then PCBOARD.SYS.
void WritePcboardSys(DropContext& dc);

// Shared with USERS.SYS. Reads the node record at `path` and takes the fields
// both kinds read (kind 1 also the password, minutes used, language and full
// name); a blank connect rate ends the door silently.
void ReadNodeRecord(DropContext& dc, const std::string& path);

// The node record to write back. With a language, it goes in at offset 80;
// without one those bytes stay as read.
std::string PcboardSysBytes(const CallerRecord& rec, const Carried& carried, bool withLanguage);

}  // namespace dropfiles
