#pragma once
// The caller's 400-byte record of the PCBoard users file, shared by the
// PCBOARD.SYS and USERS.SYS drop files.
#include <cstdint>
#include <string>

#include "dropfiles/drop_context.h"

namespace dropfiles {

constexpr size_t kUsersRecordLength = 400;

// YYMMDD into MM-DD-YY, and back.
std::string LastDateOfField(const std::string& field);
std::string FieldOfLastDate(const std::string& lastDate);

// Reads record UserRecNum of UsersFilePath and returns it as read, for the
// write-back. allFields: the PCBOARD.SYS drop file takes the user's data
// from it; the USERS.SYS one only its dates.
std::string ReadUsersRecord(DropContext& dc, bool allFields);

// The record to write back: the caller's fields put into the record as read.
// A security level or page length that does not fit its byte is error 5.
std::string UsersRecordBytes(const CallerRecord& rec, const std::string& asRead);

// Record n of the users file starts at byte (n - 1) * 400.
int64_t UsersRecordOffset(int16_t userRecNum);

}  // namespace dropfiles
