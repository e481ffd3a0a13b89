/*
 * Feeds raw terminal bytes to a KeyDecoder and compares the keys that come out: characters as
 * CP437 bytes, extended keys as a zero byte and a scan code. Next(false) gives what is certain
 * while more bytes may still come, Next(true) settles what is left once the wait is over, and an
 * empty string means no key. Input is fed whole, cut into pieces, and longer than the decoder can
 * hold.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Built from a list of two chars, because a string made from a plain literal would end at the
// leading zero byte and come out empty.
std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

// Every key the input gives once no more bytes are coming.
std::vector<std::string> Keys(std::string_view input, Encoding encoding = Encoding::kUtf8) {
  KeyDecoder decoder(encoding);
  decoder.Feed(input);
  std::vector<std::string> keys;
  for (;;) {
    // The end of the input is declared only when nothing comes without it; when both calls give
    // nothing, the input is used up.
    std::string key = decoder.Next(false);
    if (key.empty()) key = decoder.Next(true);
    if (key.empty()) break;
    keys.push_back(key);
  }
  // Swallowed and broken-off sequences must leave no bytes behind either, or they would run into
  // the next key typed.
  EXPECT_EQ(decoder.Buffered(), 0u) << input;
  return keys;
}

// Modifiers do not change the key: ESC [ 1;5A gives code 72 just as ESC [ A does. The markers
// around pasted text vanish while the text itself comes through, and a carriage return inside a
// sequence breaks it off and still counts as a key.
TEST(KeyDecoderTest, TerminalKeysBecomeKeyText) {
  struct Case {
    std::string input;
    std::vector<std::string> keys;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a", {"a"}},
      {"\r", {"\r"}},
      {"\n", {"\r"}},
      {"\x7f", {"\b"}},
      {"\x03", {"\x03"}},
      {std::string(1, '\0'), {Scan(3)}},
      {"\x1bOP", {Scan(59)}},
      {"\x1b[11~", {Scan(59)}},
      {"\x1b[[A", {Scan(59)}},
      {"\x1b[[E", {Scan(63)}},
      {"\x1b[1;2P", {Scan(59)}},
      {"\x1bOS", {Scan(62)}},
      {"\x1b[15~", {Scan(63)}},
      {"\x1b[17~", {Scan(64)}},
      {"\x1b[21~", {Scan(68)}},
      {"\x1b[23~", {Scan(133)}},
      {"\x1b[24~", {Scan(134)}},
      {"\x1b[A", {Scan(72)}},
      {"\x1bOA", {Scan(72)}},
      {"\x1b[1;5A", {Scan(72)}},
      {"\x1b[B", {Scan(80)}},
      {"\x1b[C", {Scan(77)}},
      {"\x1b[D", {Scan(75)}},
      {"\x1b[H", {Scan(71)}},
      {"\x1b[1~", {Scan(71)}},
      {"\x1b[7~", {Scan(71)}},
      {"\x1bOF", {Scan(79)}},
      {"\x1b[4~", {Scan(79)}},
      {"\x1b[5~", {Scan(73)}},
      {"\x1b[6;5~", {Scan(81)}},
      {"\x1b[2~", {Scan(82)}},
      {"\x1b[3~", {Scan(83)}},
      {"\x1bOM", {"\r"}},
      // Alt with a letter or digit is an extended key, never Esc.
      {"\x1bx", {Scan(45)}},
      {"\x1bQ", {Scan(16)}},
      {"\x1b" "1", {Scan(120)}},
      {"\x1b" "0", {Scan(129)}},
      {"\x1b!", {"\x1b", "!"}},
      {"\x1b\x1b[A", {"\x1b", Scan(72)}},
      {"\x1b", {"\x1b"}},
      // Unknown sequences are swallowed whole.
      {"\x1b[200~ab\x1b[201~", {"a", "b"}},
      {"\x1b[?1;2cx", {"x"}},
      {"\x1b[Iq", {"q"}},
      {"\x1bOEq", {"q"}},
      {"\x1b[99~q", {"q"}},
      {"\x1b[[Zq", {"q"}},
      {"\x1b[" + std::string(100, '1'), {}},
      {"\x1b[1;\rq", {"\r", "q"}},
      {"\x1b[1;", {}},
      // UTF-8 to CP437.
      {"\xc3\xa9", {"\x82"}},
      {"\xe2\x94\x80", {"\xc4"}},
      {"\xe2\x82\xac", {"?"}},
      {"\xff" "a", {"a"}},
      {"\xc3(", {"("}},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(Keys(c.input), c.keys) << c.input;
}

TEST(KeyDecoderTest, Cp437TerminalBytesAreTheirOwnKeys) {
  EXPECT_EQ(Keys("\x82\xc4", Encoding::kCp437), (std::vector<std::string>{"\x82", "\xc4"}));
}

TEST(KeyDecoderTest, UnfinishedSequenceWaitsForTheRest) {
  KeyDecoder decoder(Encoding::kUtf8);
  decoder.Feed("\x1b");
  // A lone ESC may be the Esc key or the start of a sequence, so no key is given yet.
  EXPECT_EQ(decoder.Next(false), "");
  EXPECT_TRUE(decoder.Partial());
  decoder.Feed("[1;");
  EXPECT_EQ(decoder.Next(false), "");
  decoder.Feed("5D");
  EXPECT_EQ(decoder.Next(false), Scan(75));
  EXPECT_FALSE(decoder.Partial());

  decoder.Feed("\xe2\x94");
  // Two of the three bytes of U+2500 are no key yet; the third completes it.
  EXPECT_EQ(decoder.Next(false), "");
  decoder.Feed("\x80");
  EXPECT_EQ(decoder.Next(false), "\xc4");

  decoder.Feed("z\x1b");
  EXPECT_EQ(decoder.Next(false), "z");
  EXPECT_EQ(decoder.Next(false), "");
  EXPECT_EQ(decoder.Next(true), "\x1b");
  EXPECT_EQ(decoder.Buffered(), 0u);
}

// A sequence longer than the decoder holds gives the same keys however its
// bytes arrive: it is dropped whole, final byte included, and a byte that
// breaks it off is a key of its own.
TEST(KeyDecoderTest, OverlongSequenceIsDroppedWholeInAnyPieces) {
  // Commas and opening parentheses are intermediate bytes, after which a digit cannot follow. So
  // the 1 after forty commas breaks the sequence off and is a key, while a ~ in that place ends it
  // and is dropped with it.
  struct Case {
    std::string input;
    std::vector<std::string> keys;
  } cases[] = {
      {"\x1b[" + std::string(40, '1') + "Aq", {"q"}},
      {"\x1b[2" + std::string(40, ',') + "~q", {"q"}},
      {"\x1b[" + std::string(20, '1') + std::string(20, '(') + "~q", {"q"}},
      {"\x1b[" + std::string(40, ',') + "1q", {"1", "q"}},
      {"\x1b[" + std::string(40, '1') + "\rq", {"\r", "q"}},
      {"\x1b[" + std::string(40, '1'), {}},
  };
  for (const auto& c : cases) {
    // The longest input has 45 bytes, so pieces of 100 feed each one whole, and pieces of 1 cut it
    // at every possible place.
    for (size_t piece : {1u, 5u, 31u, 32u, 33u, 100u}) {
      KeyDecoder decoder(Encoding::kUtf8);
      std::vector<std::string> keys;
      for (size_t at = 0; at < c.input.size(); at += piece) {
        decoder.Feed(c.input.substr(at, piece));
        for (std::string k = decoder.Next(false); !k.empty(); k = decoder.Next(false)) keys.push_back(k);
      }
      for (std::string k = decoder.Next(true); !k.empty(); k = decoder.Next(true)) keys.push_back(k);
      EXPECT_EQ(keys, c.keys) << c.input << " in pieces of " << piece;
    }
  }
  // The wait being over ends the drop: a key typed after it counts.
  KeyDecoder decoder(Encoding::kUtf8);
  decoder.Feed("\x1b[" + std::string(40, '1'));
  EXPECT_EQ(decoder.Next(true), "");
  decoder.Feed("1");
  EXPECT_EQ(decoder.Next(false), "1");
}

}  // namespace
}  // namespace console
