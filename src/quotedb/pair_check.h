#pragma once
// Whether a QUOTE.PTR belongs to the QUOTE.DAT beside it. A writer killed
// between its two renames, or a QUOTE.DAT edited by hand, leaves an index
// whose entries point into the middle of lines or past the end: a door
// would show a cut quote.
#include <cstdint>

namespace quotedb {

// An entry that starts a line of a QUOTE.DAT of `dataSize` bytes: 0, or at
// most the size with an LF (`byteBefore`) just before it.
bool EntryStartsLine(int64_t offset, int64_t dataSize, char byteBefore);

// The cheap check of a whole pair, open as the two descriptors: entry 0 is
// 0, the last entries start lines in order, and the last one is just past
// the last LF of QUOTE.DAT. An index without entries points nowhere and
// passes.
bool PairFits(int dataFd, int64_t dataSize, int pointerFd, int64_t pointerSize);

}  // namespace quotedb
