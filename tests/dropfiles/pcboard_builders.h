#pragma once
// Byte builders for the PCBoard record tests: records filled with a pattern
// so that a byte the door should keep shows when it changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fakes/drop_fixture.h"

namespace pcbfiles {

// A record of `length` bytes of a pattern that differs by `seed`, with fields
// put in at their offsets.
class Record {
 public:
  explicit Record(size_t length, int seed = 0) : bytes_(length, '\0') {
    for (size_t i = 0; i < length; ++i) bytes_[i] = static_cast<char>(0x80 + (i * 7 + seed * 13) % 0x70);
  }
  Record& Text(size_t offset, const std::string& text) {
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  Record& Int(size_t offset, int value) {
    bytes_[offset] = static_cast<char>(value & 0xFF);
    bytes_[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
    return *this;
  }
  Record& Byte(size_t offset, int code) {
    bytes_[offset] = static_cast<char>(code);
    return *this;
  }
  const std::string& str() const { return bytes_; }
  operator const std::string&() const { return bytes_; }

 private:
  std::string bytes_;
};

// A PCBOARD.DAT of `lines` lines (CR LF) naming the users file on line 29.
inline std::string PcboardDat(const std::string& usersPath, const std::string& line78 = "0", size_t lines = 119) {
  std::vector<std::string> l;
  for (size_t i = 1; i <= lines; ++i) l.push_back("value " + std::to_string(i));
  if (lines >= 29) l[28] = usersPath;
  if (lines >= 78) l[77] = line78;
  return fakes::CrLfLines(l);
}

// Byte for byte, naming the first offsets that differ.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  std::string why;
  if (actual.size() != expected.size()) {
    why += "\n" + std::to_string(actual.size()) + " bytes, expected " + std::to_string(expected.size());
  }
  int shown = 0;
  for (size_t i = 0; i < std::min(actual.size(), expected.size()) && shown < 12; ++i) {
    if (actual[i] != expected[i]) {
      why += "\noffset " + std::to_string(i) + ": " + std::to_string(static_cast<unsigned char>(actual[i])) +
             ", expected " + std::to_string(static_cast<unsigned char>(expected[i]));
      ++shown;
    }
  }
  return why.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

}  // namespace pcbfiles
