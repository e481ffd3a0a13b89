#pragma once
// Text files as lines and back, for tests that build or check line files.
#include <string>
#include <vector>

namespace vt {

// Each line followed by `end`.
inline std::string Joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// The lines between the `end`s; a last line without one is kept.
inline std::vector<std::string> SplitLines(const std::string& bytes, const std::string& end = "\r\n") {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < bytes.size()) {
    size_t e = bytes.find(end, i);
    out.push_back(bytes.substr(i, e == std::string::npos ? std::string::npos : e - i));
    if (e == std::string::npos) break;
    i = e + end.size();
  }
  return out;
}

// Split at the file's own line end: CR LF when it has one, else LF.
inline std::vector<std::string> LinesOf(const std::string& bytes) {
  return SplitLines(bytes, bytes.find("\r\n") != std::string::npos ? "\r\n" : "\n");
}

}  // namespace vt
