/*
 * Checks the conversion between the door's code page 437 bytes and the caller's character set, in
 * both directions. Output is converted as whole strings, while keys arrive a byte at a time
 * through a decoder that holds state between bytes. The last test puts both behind the serial line
 * interface, with a scripted line underneath.
 */
#include "framework/caller_charset.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using framework::CallerCharset;

TEST(CallerCharset, OutputForEachCharset) {
  // A frame corner and rule, an accent, ANSI colour and CR LF.
  const std::string door = "\xda\xc4\xbf \x1b[1;33mCaf\x82\x1b[0m \xb3\xdb\r\n";
  EXPECT_EQ(framework::CallerBytes(door, CallerCharset::kCp437), door);
  EXPECT_EQ(framework::CallerBytes(door, CallerCharset::kUtf8),
            "\u250c\u2500\u2510 \x1b[1;33mCaf\u00e9\x1b[0m \u2502\u2588\r\n");
  // Each drawn character becomes one ASCII look-alike, while the escape sequences and the line end
  // pass unchanged.
  EXPECT_EQ(framework::CallerBytes(door, CallerCharset::kAscii), "+-+ \x1b[1;33mCafe\x1b[0m |#\r\n");
  // Every byte keeps its one column, and 7 bits.
  for (int b = 0x80; b <= 0xFF; ++b) {
    char c = framework::AsciiLookAlike(static_cast<unsigned char>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
  }
  EXPECT_EQ(framework::AsciiLookAlike(0xCD), '-');  // double rule
  EXPECT_EQ(framework::AsciiLookAlike(0xBA), '|');
  EXPECT_EQ(framework::AsciiLookAlike(0xC9), '+');
}

TEST(CallerCharset, Utf8KeysBecomeCp437) {
  struct {
    const char* name;
    std::string in;
    std::string keys;  // the nonzero answers
  } cases[] = {
      {"Ascii", "k\r", "k\r"},
      {"TwoBytes", "\xc3\xa9", "\x82"},
      {"ThreeBytes", "\xe2\x94\x80", "\xc4"},
      {"NotInTheCodePage", "\xe2\x82\xac", "?"},
      {"FourBytes", "\xf0\x9f\x98\x80x", "?x"},
      {"CutShort", "\xc3x", "x"},
      {"StrayContinuation", "\xa9", "\xa9"},
  };
  // A new decoder for each case keeps an unfinished sequence from reaching the next one.
  for (const auto& c : cases) {
    framework::Utf8Keys keys;
    std::string got;
    for (char b : c.in) {
      // Take answers 0 while a sequence is incomplete: for C3 A9 the first byte gives 0 and the
      // second 0x82. A cut-off lead byte is dropped and the byte after it still counts.
      if (int k = keys.Take(static_cast<unsigned char>(b))) got += static_cast<char>(k);
    }
    EXPECT_EQ(got, c.keys) << c.name;
  }
}

class ScriptedLine : public serial::Line {
 public:
  std::deque<int> in;
  std::string sent;
  bool Send(std::string_view bytes) override {
    sent += bytes;
    return true;
  }
  int ReadChar() override {
    if (in.empty()) return 0;
    int c = in.front();
    in.pop_front();
    return c;
  }
  bool CarrierLost() override { return false; }
  void Close() override {}
};

// A key whose bytes come in two polls is one key, given at the second.
TEST(CallerCharset, LineConvertsBothWays) {
  auto owned = std::make_unique<ScriptedLine>();
  // Ownership moves into the wrapper below, so raw is valid only as long as line lives.
  ScriptedLine* raw = owned.get();
  auto line = framework::WithCallerCharset(std::move(owned), CallerCharset::kUtf8);
  EXPECT_TRUE(line->Send("\xc4"));
  EXPECT_EQ(raw->sent, "\u2500");
  raw->in = {0xC3};
  // The lead byte alone is no key yet, so the answer is the same 0 as for an empty line.
  EXPECT_EQ(line->ReadChar(), 0);
  raw->in = {0xA9, 'k'};
  EXPECT_EQ(line->ReadChar(), 0x82);
  EXPECT_EQ(line->ReadChar(), 'k');
  EXPECT_EQ(line->ReadChar(), 0);
}

}  // namespace
