#include "framework/color_codes.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "framework/ansi_color.h"

namespace framework {
namespace {

// clang-format off
constexpr std::array<std::pair<char, int>, 7> kDelimiters = {{
    {'@', 11}, {'^', 12}, {'|', 13}, {'{', 14}, {'}', 15}, {'~', 9}, {'`', 10}}};
// clang-format on

// Each byte's span colour, -1 for none, by a look-up: every byte of a print
// is asked.
constexpr std::array<int, 256> kSpanColors = [] {
  std::array<int, 256> colors{};
  colors.fill(-1);
  for (auto [d, colour] : kDelimiters) colors[static_cast<unsigned char>(d)] = colour;
  return colors;
}();

bool IsModifier(char c) { return c == '*' || c == '%'; }

std::string Prefix(int colour, int back, bool blink, int colorMode) {
  std::string p = ColorPrefix(colour, back, colorMode);
  return blink ? ApplyBlink(p, colour) : p;
}

}  // namespace

int SpanColor(char delimiter) { return kSpanColors[static_cast<unsigned char>(delimiter)]; }

ColoredText ApplyColorCodes(std::string_view text, int fore, int back, bool blink, int colorMode,
                            bool codes) {
  const std::string base = Prefix(fore, back, blink, colorMode);
  // Without a delimiter there is no span: the text as it stands.
  if (!codes || std::none_of(text.begin(), text.end(), [](char c) { return SpanColor(c) >= 0; }))
    return {base + std::string(text), std::string(text)};

  // Text characters and the sequences put between them; only text characters
  // open, close or modify a span.
  struct Unit {
    std::string bytes;
    bool text;
  };
  std::vector<Unit> units;
  units.reserve(text.size() + 1);
  units.push_back({base, false});
  for (char c : text) units.push_back({std::string(1, c), true});

  auto isTextChar = [&](size_t k, char c) { return units[k].text && units[k].bytes[0] == c; };
  for (size_t i = 1; i < units.size(); ++i) {
    if (!units[i].text) continue;
    char d = units[i].bytes[0];
    int colour = SpanColor(d);
    if (colour < 0) continue;
    size_t j = i + 1;
    while (j < units.size() && !isTextChar(j, d)) ++j;
    if (j == units.size()) continue;  // no partner: ordinary text

    bool dark = false, spanBlink = false;
    size_t mods = 0;
    while (mods < 2 && units[i - mods - 1].text && IsModifier(units[i - mods - 1].bytes[0])) {
      char c = units[i - mods - 1].bytes[0];
      if (mods == 1 && c == units[i - 1].bytes[0]) break;  // "**" or "%%": only the nearer counts
      (c == '*' ? dark : spanBlink) = true;
      ++mods;
    }
    if (dark) colour -= 8;

    units[j] = {kAnsiReset + base, false};
    size_t first = i - mods;
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(first),
                units.begin() + static_cast<std::ptrdiff_t>(i + 1));
    units.insert(units.begin() + static_cast<std::ptrdiff_t>(first),
                 {kAnsiReset + Prefix(colour, back, spanBlink, colorMode), false});
    i = first;  // the loop steps onto the span's text: spans inside it count too
  }

  ColoredText out;
  for (const Unit& u : units) {
    out.Colored += u.bytes;
    if (u.text) out.Visible += u.bytes;
  }
  return out;
}

}  // namespace framework
