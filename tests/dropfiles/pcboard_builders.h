#pragma once
// Byte builders for the PCBoard record tests: records filled with a pattern
// so that a byte the door should keep shows when it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pcbfiles {

// Left-aligned, blank-padded and cut to the width.
inline std::string Fixed(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

// A record of `length` bytes of a pattern that differs by `seed`, with fields
// put in at their offsets.
class Record {
 public:
  explicit Record(size_t length, int seed = 0) : bytes_(length, '\0') {
    for (size_t i = 0; i < length; ++i)
      bytes_[i] = static_cast<char>(0x80 + (i * 7 + static_cast<size_t>(seed) * 13) % 0x70);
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
inline std::string PcboardDat(const std::string& usersPath, const std::string& line78 = "0",
                              size_t lines = 119) {
  std::string dat;
  for (size_t i = 1; i <= lines; ++i) {
    dat += (i == 29 ? usersPath : i == 78 ? line78 : "value " + std::to_string(i)) + "\r\n";
  }
  return dat;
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

// A PCBOARD.SYS of a telnet caller on node 3, users record 2.
inline Record NodeRecord(size_t length = 128) {
  Record r(length, 1);
  r.Text(0, "-1").Text(2, " 0").Text(4, "-1").Text(6, " 0").Text(8, " ").Text(9, "-1").Text(11, "Y");
  r.Text(13, "38400").Text(18, "Telne").Int(23, 2).Text(25, Fixed("Dana", 15));
  r.Text(40, Fixed("HUNTER2", 12)).Int(52, 1307).Int(54, -40).Text(56, "21:47");
  r.Text(80, " EN ").Text(84, Fixed("Dana Whitfield", 25)).Int(109, 51).Byte(111, 3).Text(125, "1");
  return r;
}

// Record `seed` of a users file.
inline Record UsersRecord(int seed) {
  Record r(400, seed);
  r.Text(25, Fixed("  Springfield, OR", 24)).Text(61, Fixed("541-555-0147", 13));
  r.Text(74, Fixed("541-555-0100", 13)).Text(87, "930615").Text(98, "N").Text(99, "Z");
  r.Text(101, "940101").Byte(107, 50).Int(108, 137).Byte(110, 24).Int(111, -2).Int(113, 88);
  r.Text(123, Fixed("Likes ANSI art", 30)).Text(185, "991231");
  return r;
}

inline std::string UsersFile(int records) {
  std::string all;
  for (int n = 1; n <= records; ++n) all += UsersRecord(n).str();
  return all;
}

inline std::string Patched(std::string bytes, size_t offset, const std::string& with) {
  return bytes.replace(offset, with.size(), with);
}

inline std::string IntBytes(int16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

}  // namespace pcbfiles
