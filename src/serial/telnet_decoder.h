#pragma once
// Telnet on a raw socket, as pure computation: the caller's bytes go in, the
// data bytes the door sees and the answers it owes come out. Negotiations
// never reach the door; every option asked for is refused, once per request.
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace serial {

namespace telnet {
inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kDont = 254;
inline constexpr unsigned char kDo = 253;
inline constexpr unsigned char kWont = 252;
inline constexpr unsigned char kWill = 251;
inline constexpr unsigned char kSb = 250;
inline constexpr unsigned char kSe = 240;
}  // namespace telnet

class TelnetDecoder {
 public:
  // Appends the data bytes of `bytes` to data and the replies to reply. A
  // sequence cut at the end of `bytes` is finished by the next call.
  void Feed(std::string_view bytes, std::string& data, std::string& reply);

  // The door's bytes as they go on the wire: every 0xFF doubled.
  static std::string Escape(std::string_view bytes);

 private:
  enum class State : std::uint8_t { kData, kCr, kIac, kOption, kSub, kSubIac };

  void Data(unsigned char b, std::string& data);
  void Command(unsigned char b, std::string& data);
  void Option(unsigned char option, std::string& reply);

  State state_ = State::kData;
  unsigned char verb_ = 0;
  // Requests already refused and not withdrawn since: a peer that repeats
  // itself gets no second answer, so a confused peer cannot start a loop.
  std::bitset<256> refusedDo_;
  std::bitset<256> refusedWill_;
};

}  // namespace serial
