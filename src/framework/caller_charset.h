#pragma once
// What the caller's terminal gets: the door's CP437 bytes as they stand, as
// UTF-8, or as 7-bit look-alikes; and, for a UTF-8 terminal, its keys back
// in CP437. Sits between the door's output and the line.
#include <memory>
#include <string>
#include <string_view>

#include "framework/session.h"
#include "serial/line.h"

namespace framework {

// The caller's bytes for the door's CP437 text. Bytes below 0x80 (the
// controls and ANSI sequences among them) pass unchanged.
std::string CallerBytes(std::string_view cp437, CallerCharset charset);

// The 7-bit look-alike of one CP437 byte: box drawing as + - |, letters
// without their accents, shades and blocks as #.
char AsciiLookAlike(unsigned char byte);

// UTF-8 keys as CP437 bytes, one byte at a time: 0 while a sequence is
// incomplete, '?' for a character CP437 lacks, a stray byte as it is.
class Utf8Keys {
 public:
  int Take(unsigned char byte);

 private:
  char32_t codePoint_ = 0;
  int missing_ = 0;  // continuation bytes still to come
};

// `line` itself for cp437; otherwise the line behind the conversion.
std::unique_ptr<serial::Line> WithCallerCharset(std::unique_ptr<serial::Line> line, CallerCharset charset);

}  // namespace framework
