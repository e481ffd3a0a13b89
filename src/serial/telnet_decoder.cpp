#include "serial/telnet_decoder.h"

namespace serial {

using namespace telnet;

void TelnetDecoder::Data(unsigned char b, std::string& data) {
  if (b == kIac) {
    state_ = State::kIac;
    return;
  }
  data += static_cast<char>(b);
  // The caller's Enter is CR LF or CR NUL on the wire; the door sees CR.
  state_ = b == '\r' ? State::kCr : State::kData;
}

void TelnetDecoder::Command(unsigned char b, std::string& data) {
  switch (b) {
    case kIac:
      data += static_cast<char>(kIac);
      state_ = State::kData;
      break;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      verb_ = b;
      state_ = State::kOption;
      break;
    case kSb: state_ = State::kSub; break;
    default:  // NOP, GA, AYT and the other two-byte commands mean nothing here
      state_ = State::kData;
      break;
  }
}

void TelnetDecoder::Option(unsigned char option, std::string& reply) {
  auto answer = [&](unsigned char verb) {
    reply += static_cast<char>(kIac);
    reply += static_cast<char>(verb);
    reply += static_cast<char>(option);
  };
  switch (verb_) {
    case kDo:
      if (!refusedDo_[option]) answer(kWont);
      refusedDo_[option] = true;
      break;
    case kWill:
      if (!refusedWill_[option]) answer(kDont);
      refusedWill_[option] = true;
      break;
    case kDont:  // agrees with what we are doing already: no answer
      refusedDo_[option] = false;
      break;
    case kWont: refusedWill_[option] = false; break;
  }
  state_ = State::kData;
}

void TelnetDecoder::Feed(std::string_view bytes, std::string& data, std::string& reply) {
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    switch (state_) {
      case State::kCr:
        state_ = State::kData;
        if (b == '\0' || b == '\n') break;
        Data(b, data);
        break;
      case State::kData: Data(b, data); break;
      case State::kIac: Command(b, data); break;
      case State::kOption: Option(b, reply); break;
      case State::kSub:
        // Nothing of a sub-negotiation is kept, so an endless one costs no
        // memory; it only hides the bytes until IAC SE.
        if (b == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac: state_ = b == kSe ? State::kData : State::kSub; break;
    }
  }
}

std::string TelnetDecoder::Escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    out += ch;
    if (static_cast<unsigned char>(ch) == kIac) out += ch;
  }
  return out;
}

}  // namespace serial
