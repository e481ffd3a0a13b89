/*
 * Tests ReadPointerEntry against real index files: which entry numbers are found, which lie
 * outside the index, and how a failed read is told apart from both.
 */
#include "quotedb/pointer_entry.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "dos/fd.h"
#include "quotedb/quote_index.h"
#include "support/temp_dir.h"

namespace quotedb {
namespace {

TEST(ReadPointerEntry, FindsEntriesAndSaysWhereTheIndexEnds) {
  vt::TempDir dir;
  // Three entries and two bytes of a fourth that a killed writer left.
  std::string index = EncodeIndex({0, 11, 0x01020304}) + "\x05\x06";
  // The file has 14 bytes. Entry 3 would need bytes 12 to 15 and finds only two of them, so it
  // counts as past the end, not as a failure.
  dos::Fd fd = dos::Fd::Open(dir.Write("QUOTE.PTR", index), O_RDONLY);
  using K = PointerEntry::Kind;
  struct Case {
    int64_t index;
    K kind;
    int32_t offset;
  } cases[] = {
      {0, K::kFound, 0},   {1, K::kFound, 11},  {2, K::kFound, 0x01020304},
      {3, K::kPastEnd, 0}, {4, K::kPastEnd, 0}, {-1, K::kBeforeStart, 0},
  };
  for (const Case& c : cases) {
    PointerEntry e = ReadPointerEntry(fd.get(), c.index);
    EXPECT_EQ(e.kind, c.kind) << c.index;
    if (c.kind == K::kFound) {
      EXPECT_EQ(e.offset, c.offset) << c.index;
    }
  }
}

TEST(ReadPointerEntry, AFailedReadCarriesItsErrno) {
  vt::TempDir dir;
  // Reading a write-only descriptor fails with EBADF, which gives a read error without a damaged
  // file.
  dos::Fd fd = dos::Fd::Open(dir.Write("QUOTE.PTR", EncodeIndex({0, 5})), O_WRONLY);
  PointerEntry e = ReadPointerEntry(fd.get(), 0);
  EXPECT_EQ(e.kind, PointerEntry::Kind::kReadFailed);
  EXPECT_EQ(e.error, EBADF);
}

}  // namespace
}  // namespace quotedb
