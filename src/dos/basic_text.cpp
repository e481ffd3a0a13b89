#include "dos/basic_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>

#include "dos/run_error.h"

namespace dos {

std::string LeftTrimmed(std::string_view text) {
  size_t b = text.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string RightTrimmed(std::string_view text) {
  size_t e = text.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string Trimmed(std::string_view text) { return LeftTrimmed(RightTrimmed(text)); }

namespace {

// A number from_chars found out of range: its first significant digit stands
// at a positive power of ten when it is too large, a negative one when it is
// too small (the two are hundreds of powers apart).
bool TooLarge(std::string_view digits, size_t point, long exponent) {
  size_t first = digits.find_first_not_of("0.");
  if (first == std::string_view::npos) return false;
  long power = first < point ? static_cast<long>(point - first - 1) : -static_cast<long>(first - point);
  return power + exponent > 0;
}

}  // namespace

double NumberOf(std::string_view text) {
  size_t i = 0;
  auto digitAt = [&](size_t k) {
    return k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]));
  };
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t start = i;
  size_t digits = 0;
  while (digitAt(i)) ++i, ++digits;
  size_t point = i - start;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digitAt(i)) ++i, ++digits;
  }
  if (digits == 0) return 0;
  size_t mantissaEnd = i;
  long exponent = 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    size_t j = i + 1;
    bool negativeExponent = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (digitAt(j)) {
      for (; digitAt(j); ++j) exponent = std::min(exponent * 10 + (text[j] - '0'), 100000L);
      if (negativeExponent) exponent = -exponent;
      i = j;
    }
  }
  // A whole number of up to 15 digits is exact in a double: read at once,
  // the way most of the numbers a drop file holds are.
  if (point == digits && i == mantissaEnd && digits <= 15) {
    double whole = 0;
    for (size_t k = start; k < start + point; ++k) whole = whole * 10 + (text[k] - '0');
    return negative ? -whole : whole;
  }
  // from_chars takes neither a sign of "+" nor the exponent letter D.
  std::string number(text.substr(start, i - start));
  for (char& c : number) {
    if (c == 'D' || c == 'd') c = 'e';
  }
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    value = TooLarge(text.substr(start, mantissaEnd - start), point, exponent) ? 1e300 : 0;
  }
  return negative ? -value : value;
}

int16_t RoundToInt(double value) {
  double r = std::nearbyint(value);  // default rounding: halves to even
  if (!(r >= -32768.0 && r <= 32767.0)) throw RunError(kOverflow);
  return static_cast<int16_t>(r);
}

int32_t RoundToLong(double value) {
  double r = std::nearbyint(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) throw RunError(kOverflow);
  return static_cast<int32_t>(r);
}

int16_t IntOf(std::string_view text) { return RoundToInt(NumberOf(text)); }
int32_t LongOf(std::string_view text) { return RoundToLong(NumberOf(text)); }

std::string DigitsOf(int64_t number) { return std::to_string(number); }

std::string TextOf(int64_t number) {
  return number < 0 ? std::to_string(number) : " " + std::to_string(number);
}

std::string UpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace dos
