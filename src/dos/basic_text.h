#pragma once
// The text and number helpers every layer uses: blanks, letter case, numbers
// read from text and numbers written as text.
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// Leading and trailing blanks removed (blanks only; other bytes stay).
std::string Trimmed(std::string_view text);
std::string LeftTrimmed(std::string_view text);
std::string RightTrimmed(std::string_view text);

// The number at the start of the text: blanks skipped, a sign, digits with an
// optional fraction and exponent; 0 when the text does not start with one.
double NumberOf(std::string_view text);

// Rounded to the nearest integer, halves to even; out of range is error 6.
int16_t IntOf(std::string_view text);
int32_t LongOf(std::string_view text);
int16_t RoundToInt(double value);
int32_t RoundToLong(double value);

// A leading blank for zero or positive values, "-" for negative ones.
std::string TextOf(int64_t number);
// The same without the blank.
std::string DigitsOf(int64_t number);

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

}  // namespace dos
