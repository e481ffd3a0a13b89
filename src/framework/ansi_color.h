#pragma once
// ANSI colour prefixes: ESC + foreground part + background part, 10 bytes.
#include <string>
#include <utility>

namespace framework {

constexpr char kEsc = '\x1b';
inline const std::string kAnsiReset = "\x1b[0m";

// The foreground and background parts of the table ("[1;36;", "40m").
std::pair<std::string, std::string> AnsiColor(int Fore, int Back);

// The colour prefix for a caller with or without colour (ColorMode 0 turns
// every request into bright white on black).
std::string ColorPrefix(int fore, int back, int colorMode);

// The blink rule: for colours up to 7 the "0" after "[" becomes "5"; brighter
// colours get the prefix twice, the second with "5" for the "1", so they stay
// bright and blink.
std::string ApplyBlink(const std::string& prefix, int colour);

}  // namespace framework
