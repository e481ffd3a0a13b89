#pragma once
// The door's side of the quote database: presence check, random pick, and
// reading one quote through the index.
#include <cstdint>
#include <string>

#include "framework/door.h"

namespace door {

// Longest part of a quote line the layout can ever show: the first piece and
// the 2048 characters kept after it. Longer lines are scanned, not kept.
constexpr size_t kQuoteKeep = 4096;

// Reports a missing QUOTE.DAT or QUOTE.PTR and ends the door (closing pause
// and exit); returns when both are there.
void QuoteFilesPresent(framework::Door& door);

// A random zero-based entry index from the size of QUOTE.PTR.
int32_t PickQuoteIndex(dos::Random& random, int32_t pointerFileSize);

int32_t ReadPointerEntry(const std::string& pointerPath, int32_t index);

// The bytes from the offset up to the next CR: lines of QUOTE.DAT end with
// CR LF, so a lone LF stays in the quote (quoteview --rebuild warns of it).
std::string ReadQuoteLine(const std::string& dataPath, int32_t offset);

}  // namespace door
