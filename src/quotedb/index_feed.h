#pragma once
// The index of a QUOTE.DAT taken from its bytes as a writer lays them down,
// in order: the same entries and tally as a scan of the finished file, without
// reading it again.
#include <cstdint>
#include <string_view>

#include "quotedb/data_tally.h"
#include "quotedb/index_stream.h"

namespace quotedb {

class IndexFeed {
 public:
  // Entries go to `pointerFd` from its start; entry 0 is the offset 0.
  explicit IndexFeed(int pointerFd);

  // The file's next bytes.
  void Feed(std::string_view bytes);

  // Where the feed stood, to go back to when the bytes after it are taken back.
  struct Mark {
    int64_t position = 0;
    int64_t lineStart = 0;
    char last = '\0';
    uint32_t entries = 0;
    DataSummary summary{};
  };
  Mark Here() const;
  void Back(const Mark& mark);

  // Bytes fed so far: the file's length when every byte came through here.
  int64_t Position() const { return position_; }
  // Entries so far, entry 0 included (a scan's count).
  uint32_t Entries() const { return writer_.Count(); }
  const DataSummary& Summary() const { return tally_.Summary(); }
  // An entry past what QUOTE.PTR can hold came up; the feed stopped there.
  bool TooLarge() const { return tooLarge_; }

  // Writes what is buffered and cuts the file after the last entry; false
  // once a write has failed.
  bool Finish() { return writer_.Finish(); }

 private:
  IndexWriter writer_;
  int64_t position_ = 0;
  int64_t lineStart_ = 0;
  char last_ = '\0';  // the byte before position_
  bool tooLarge_ = false;
  DataTally tally_;
};

}  // namespace quotedb
