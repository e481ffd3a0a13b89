/*
 * Builds ANSI colour sequences from tables, then edits the finished string by position for
 * blinking, so ApplyBlink depends on the layout ColorPrefix produces.
 */
#include "framework/ansi_color.h"

#include <array>

namespace framework {
namespace {

// clang-format off
constexpr std::array<const char*, 16> kForeground = {
    "[0;30;", "[0;34;", "[0;32;", "[0;36;", "[0;31;", "[0;35;", "[0;33;", "[0;37;",
    "[1;30;", "[1;34;", "[1;32;", "[1;36;", "[1;31;", "[1;35;", "[1;33;", "[1;37;"};
// clang-format on
constexpr std::array<const char*, 8> kBackground = {"40m", "44m", "42m", "46m", "41m", "45m", "43m", "47m"};

}  // namespace

std::pair<std::string, std::string> AnsiColor(int Fore, int Back) {
  // A foreground outside 0 to 15 falls back to 15, and a background outside 1 to 7 to 0, so no
  // index leaves the tables.
  std::string fore = (Fore >= 0 && Fore <= 15) ? kForeground[static_cast<size_t>(Fore)] : kForeground[15];
  std::string back = (Back >= 1 && Back <= 7) ? kBackground[static_cast<size_t>(Back)] : kBackground[0];
  return {fore, back};
}

std::string ColorPrefix(int fore, int back, int colorMode) {
  if (colorMode == 0) return std::string(1, kEsc) + "[1;37;40m";
  auto [f, b] = AnsiColor(fore, back);
  return std::string(1, kEsc) + f + b;
}

std::string ApplyBlink(const std::string& prefix, int colour) {
  if (colour <= 7) {
    std::string p = prefix;
    // Index 2 is the digit after ESC and "[": for colour 4 on 0, "[0;31;40m" becomes "[5;31;40m".
    if (p.size() > 2 && p[1] == '[' && p[2] == '0') p[2] = '5';
    return p;
  }
  std::string second = prefix;
  if (second.size() > 2 && second[1] == '[' && second[2] == '1') second[2] = '5';
  return prefix + second;
}

}  // namespace framework
