#pragma once
// PCBOARD.SYS, PCBoard's 128-byte node record, with PCBOARD.DAT and the
// caller's users-file record: read at start-up, written back at exit.
#include <optional>
#include <string>

#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr int kPcboardSysLocation = 50;
constexpr size_t kPcboardSysLength = 128;

void ReadPcboardSys(DropContext& dc);
// The users-file record, then PCBOARD.SYS.
void WritePcboardSys(DropContext& dc);

// Shared with USERS.SYS. Reads the node record at `path` and takes the fields
// both kinds read (kind 1 also the password, minutes used and full name); a
// blank connect rate ends the door silently. Returns the record as read.
std::string ReadNodeRecord(DropContext& dc, const std::string& path);

// The node record to write back, from the record as read. With a language,
// it goes in at offset 80; without one those bytes stay as read.
std::string PcboardSysBytes(const CallerRecord& rec, const std::string& asRead,
                            const std::optional<std::string>& language);

}  // namespace dropfiles
