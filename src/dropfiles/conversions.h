#pragma once
// The text-to-number conversions every drop-file reader and writer uses.
#include <cstdint>
#include <string>
#include <string_view>

namespace dropfiles {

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

// Left-aligned, blank-padded and cut to `width`.
std::string FixedField(std::string_view text, size_t width);

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Two-byte little-endian signed field; one-byte field (above 255 or below 0
// is error 5 on write).
int16_t ReadInt16(const unsigned char* bytes);
void WriteInt16(int16_t value, unsigned char* bytes);
unsigned char ByteOf(int64_t value);

}  // namespace dropfiles
