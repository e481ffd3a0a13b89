/*
 * Tests TelnetDecoder, which splits incoming bytes into the caller's data and the replies owed to
 * the peer. A row feeds one or more pieces to a single decoder and compares what has gathered in
 * both strings. Splitting a sequence between pieces shows that the decoder keeps its state from
 * one Feed to the next. Escape, the outgoing direction, is tested last.
 */
#include "serial/telnet_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using serial::TelnetDecoder;

// IAC DO 1 = "\xFF\xFD\x01"; the byte strings are split where one read ends.
struct Case {
  const char* name;
  // One string for each read, passed to Feed in order.
  std::vector<std::string> feeds;
  std::string data;
  std::string reply;
};

// clang-format off
const Case kCases[] = {
    {"PlainBytes", {"ab\x1b[A"}, "ab\x1b[A", ""},
    {"NegotiationsBeforeAndBetweenData",
     {std::string("\xFF\xFD\x01" "a\xFF\xFB\x03" "b", 8)},
     "ab",
     "\xFF\xFC\x01\xFF\xFE\x03"},
    {"WontAndDontNeedNoAnswer", {"\xFF\xFC\x01\xFF\xFE\x03x"}, "x", ""},
    {"DoubledIacIsOneByte", {"a\xFF\xFF" "b"}, "a\xFF" "b", ""},
    {"CrNulAndCrLfAreCr", {std::string("1\r\0" "2\r\n3\r4", 9)}, "1\r2\r3\r4", ""},
    {"CrAloneKeepsTheNextByte", {"\r\rx"}, "\r\rx", ""},
    {"CrNulSplitAcrossReads", {"a\r", std::string("\0b", 2)}, "a\rb", ""},
    {"LoneIacWaitsForTheNextRead", {"a\xFF", "\xFF" "b"}, "a\xFF" "b", ""},
    {"OptionSplitAcrossReads", {"\xFF", "\xFD", "\x18z"}, "z", "\xFF\xFC\x18"},
    {"TwoByteCommandsVanish", {"a\xFF\xF1" "b\xFF\xF6" "c\xFF\xF9"}, "abc", ""},
    {"SubNegotiationSwallowed",
     {std::string("a\xFF\xFA\x18\x00" "ANSI\xFF\xF0" "b", 12)},
     "ab",
     ""},
    {"DoubledIacInsideSubNegotiation", {"\xFF\xFA\x18\xFF\xFFq\xFF\xF0z"}, "z", ""},
    {"RepeatedRequestAnsweredOnce", {"\xFF\xFD\x01", "\xFF\xFD\x01\xFF\xFB\x01\xFF\xFB\x01"},
     "", "\xFF\xFC\x01\xFF\xFE\x01"},
    {"WithdrawnRequestAnsweredAgain", {"\xFF\xFD\x01\xFF\xFE\x01\xFF\xFD\x01"},
     "", "\xFF\xFC\x01\xFF\xFC\x01"},
};
// clang-format on

class TelnetCases : public testing::TestWithParam<Case> {};

TEST_P(TelnetCases, DecodesAndAnswers) {
  TelnetDecoder decoder;
  std::string data, reply;
  // Feed appends, so data and reply hold the sum of all pieces. For "a\xFF" and then "\xFF" "b",
  // the lone IAC waits and the result is a, one 0xFF, b.
  for (const auto& f : GetParam().feeds) decoder.Feed(f, data, reply);
  EXPECT_EQ(data, GetParam().data);
  // DO is refused with WONT and WILL with DONT. A repeated DO 1 gets no second answer, but after
  // DONT 1 a new DO 1 is answered again.
  EXPECT_EQ(reply, GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(Telnet, TelnetCases, testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Telnet, EndlessSubNegotiationHidesBytesUntilItsEnd) {
  TelnetDecoder decoder;
  std::string data, reply;
  decoder.Feed("\xFF\xFA\x27", data, reply);
  // A million bytes arrive before the IAC SE that ends the block, and none may leak into the data.
  // The first byte after it is data again.
  for (int i = 0; i < 1000; ++i) decoder.Feed(std::string(1000, 'x'), data, reply);
  EXPECT_EQ(data, "");
  EXPECT_EQ(reply, "");
  decoder.Feed("\xFF\xF0k", data, reply);
  EXPECT_EQ(data, "k");
}

TEST(Telnet, EscapeDoublesEveryIac) {
  EXPECT_EQ(TelnetDecoder::Escape("a\xFF"
                                  "b\xFF\xFF"),
            "a\xFF\xFF"
            "b\xFF\xFF\xFF\xFF");
  // Only IAC is doubled on the way out; CR, LF and NUL pass unchanged. The explicit length keeps
  // the NUL in the string.
  EXPECT_EQ(TelnetDecoder::Escape(std::string("\r\n\0", 3)), std::string("\r\n\0", 3));
}

}  // namespace
