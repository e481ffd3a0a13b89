#pragma once
// Terminal input bytes to key text: one CP437 character, or NUL and the scan
// code of a PC keyboard for function and cursor keys. The escape sequences
// of xterm, VT and Linux consoles are consumed whole, known or not.
#include <cstddef>
#include <string>
#include <string_view>

#include "console/screen_model.h"

namespace console {

enum class KeyMatch { kNone, kPartial, kComplete };

struct KeyParse {
  KeyMatch match = KeyMatch::kNone;
  std::size_t used = 0;  // bytes taken by a complete match
  std::string key;       // "" for a sequence that is consumed and dropped
};

// The key at the front of `input`.
KeyParse MatchKey(std::string_view input, Encoding encoding);

class KeyDecoder {
 public:
  explicit KeyDecoder(Encoding encoding) : encoding_(encoding) {}

  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // The next key, "" when none is complete. With `waitOver` an unfinished
  // start is decided as it stands: a lone ESC is the Esc key, anything
  // longer is dropped.
  std::string Next(bool waitOver);
  // What is held could still become a key if more bytes come.
  bool Partial() const;
  std::size_t Buffered() const { return buffer_.size(); }

 private:
  // The rest of a sequence too long to hold, dropped byte by byte: which
  // bytes of it may still come.
  enum class RunOn { kNone, kParameters, kIntermediates };
  bool DropRunOn();

  Encoding encoding_;
  std::string buffer_;
  RunOn runOn_ = RunOn::kNone;
};

}  // namespace console
