/*
 * Wraps a serial line so that text is converted on its way out and, for UTF-8, keys on their way
 * in. CharsetLine owns the wrapped line and forwards carrier checks and closing to it unchanged.
 * Output is converted byte by byte without state, while input runs through a Utf8Keys member that
 * remembers a partly received character between reads.
 */
#include "framework/caller_charset.h"

#include <array>

#include "console/cp437.h"

namespace framework {
namespace {

// 0x80 to 0xFF, one character each so that the layout keeps its columns.
// clang-format off
constexpr std::array<char, 128> kLookAlikes = {
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',  // 0x80
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',  // 0x90
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '?', '?', '!', '<', '>',  // 0xA0
    '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',  // 0xB0
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '-', '+', '+',  // 0xC0
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '#', '#', '#', '#', '#',  // 0xD0
    'a', 's', 'G', 'p', 'S', 's', 'u', 't', 'F', 'O', 'O', 'd', '8', 'f', 'e', 'n',  // 0xE0
    '=', '+', '>', '<', '(', ')', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',  // 0xF0
};
// clang-format on

class CharsetLine final : public serial::Line {
 public:
  CharsetLine(std::unique_ptr<serial::Line> line, CallerCharset charset)
      : line_(std::move(line)), charset_(charset) {}

  bool Send(std::string_view bytes) override { return line_->Send(CallerBytes(bytes, charset_)); }

  int ReadChar() override {
    // Only UTF-8 input needs decoding; with ASCII look-alikes the keys come through as the line
    // gives them.
    if (charset_ != CallerCharset::kUtf8) return line_->ReadChar();
    // The rest of a character usually came with its first byte.
    for (int c; (c = line_->ReadChar()) != 0;) {
      // A 0 from Take means the character is unfinished, so reading goes on until a key is
      // complete or the line has nothing more; keys_ keeps the partial character for the next
      // call.
      if (int key = keys_.Take(static_cast<unsigned char>(c)); key != 0) return key;
    }
    return 0;
  }

  bool CarrierLost() override { return line_->CarrierLost(); }
  void Close() override { line_->Close(); }

 private:
  std::unique_ptr<serial::Line> line_;
  CallerCharset charset_;
  Utf8Keys keys_;
};

}  // namespace

char AsciiLookAlike(unsigned char byte) {
  // The table starts at 0x80, so byte 0x82 reads entry 2, "e".
  return byte < 0x80 ? static_cast<char>(byte) : kLookAlikes[byte - 0x80];
}

std::string CallerBytes(std::string_view cp437, CallerCharset charset) {
  if (charset == CallerCharset::kCp437) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 2);
  for (char c : cp437) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      out += c;
    else if (charset == CallerCharset::kAscii)
      out += AsciiLookAlike(byte);
    else
      console::AppendGlyphUtf8(byte, out);
  }
  return out;
}

int Utf8Keys::Take(unsigned char byte) {
  if (missing_ > 0 && (byte & 0xC0) == 0x80) {
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--missing_ > 0) return 0;
    int cp437 = console::Cp437FromCodePoint(codePoint_);
    // A character without a CP437 byte must not come back as 0, which ReadChar would take for an
    // unfinished sequence.
    return cp437 > 0 ? cp437 : '?';
  }
  // A new character; an unfinished one before it is dropped.
  missing_ = 0;
  // Stray continuation bytes and values that cannot start a sequence fail this test and are
  // returned as they are.
  if (byte >= 0xC2 && byte <= 0xF4) {
    missing_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three bytes
    // to come. For C3 A9, C3 leaves 3, and A9 then makes (3 << 6) | 0x29 = 0xE9.
    codePoint_ = byte & (0x3F >> missing_);
    return 0;
  }
  return byte;
}

std::unique_ptr<serial::Line> WithCallerCharset(std::unique_ptr<serial::Line> line, CallerCharset charset) {
  if (charset == CallerCharset::kCp437) return line;
  return std::make_unique<CharsetLine>(std::move(line), charset);
}

}  // namespace framework
