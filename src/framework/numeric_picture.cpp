#include "framework/numeric_picture.h"

namespace framework {

std::string NumericPicture(std::string_view picture, int64_t number) {
  // Digits of the magnitude, built from the right so that the comma groups
  // fall in place; unsigned so that the most negative number has one too.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  const bool grouped = picture.find(',') != std::string_view::npos;
  std::string reversed;
  int digits = 0;
  do {
    if (grouped && digits > 0 && digits % 3 == 0) reversed += ',';
    reversed += static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
    ++digits;
  } while (magnitude != 0);
  if (number < 0) reversed += '-';
  std::string text(reversed.rbegin(), reversed.rend());
  if (text.size() > picture.size()) return "%" + text;
  return std::string(picture.size() - text.size(), ' ') + text;
}

}  // namespace framework
