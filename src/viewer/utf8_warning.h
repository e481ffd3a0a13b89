#pragma once
// A QUOTE.DAT line saved by a UTF-8 editor: the door would show each of its
// UTF-8 sequences as two or three CP437 characters ("Ã©" for "é").
#include <string>

namespace viewer {

// The sysop's warning for line `number` (from 1) of `dataPath`.
std::string Utf8WarningText(const std::string& dataPath, long number);

}  // namespace viewer
