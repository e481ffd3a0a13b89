#pragma once
// Where the imported quotes go: the new QUOTE.DAT, written at known offsets
// so that the old quotes can be put in front once the new ones fit.
#include <cstdint>
#include <string>
#include <string_view>

namespace viewer {

bool WriteAt(int fd, const char* data, size_t size, int64_t offset);

// The first `size` bytes of `from` to the start of `to`.
bool CopyStart(int from, int to, int64_t size);

// The new quotes, buffered, from `start` on; nothing past what the index
// can point into is written.
class DataWriter {
 public:
  DataWriter(int fd, int64_t start) : fd_(fd), flushed_(start) {}

  // False once the bytes would not fit (tooLarge) or a write failed.
  bool Add(std::string_view bytes);
  bool Flush();
  // Where the next byte goes.
  int64_t Position() const { return flushed_ + static_cast<int64_t>(buffer_.size()); }
  // Up to `size` of the bytes written from `offset` on (buffered or not).
  std::string_view ReadBack(int64_t offset, size_t size, std::string& scratch) const;
  // Drops what was added after `end`.
  void Rewind(int64_t end);

  bool tooLarge = false;
  bool failed = false;

 private:
  int fd_;
  int64_t flushed_;
  std::string buffer_;
};

}  // namespace viewer
