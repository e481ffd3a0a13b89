#pragma once
// The file services hand names to the system through an 80-byte buffer, so at
// most 79 characters of a name count; a NUL inside the name ends it too.
#include <cstddef>
#include <string>

namespace dos {

class NameBuffer {
 public:
  static constexpr std::size_t kSize = 80;

  explicit NameBuffer(const std::string& name) {
    std::size_t n = 0;
    while (n < kSize - 1 && n < name.size() && name[n] != '\0') {
      text_[n] = name[n];
      ++n;
    }
    text_[n] = '\0';
    length_ = n;
  }

  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }

 private:
  char text_[kSize];
  std::size_t length_;
};

}  // namespace dos
