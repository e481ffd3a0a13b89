#pragma once
// The code page 437 line-drawing bytes the viewer's frames are made of.
#include <string>

namespace viewer {

constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr char kTopLeft = '\xDA';
constexpr char kTopRight = '\xBF';
constexpr char kBottomLeft = '\xC0';
constexpr char kBottomRight = '\xD9';

inline std::string Rule(int count) { return std::string(static_cast<size_t>(count), kHorizontal); }

// " │" + `inside` + "│ "
inline std::string BoxRow(const std::string& inside) {
  return std::string(" ") + kVertical + inside + kVertical + " ";
}

}  // namespace viewer
