#pragma once
// The console on a real terminal: the model's bytes written to it, keys read
// from it without waiting, and the terminal put back as it was found.
#include <chrono>
#include <string>
#include <string_view>

#include "console/emergency_restore.h"
#include "console/key_decoder.h"
#include "console/model_console.h"
#include "dos/fd.h"
#include "dos/terminal_modes.h"

namespace console {

class TerminalConsole final : public ModelConsole {
 public:
  // `in` < 0: no keyboard. `ownedFd` >= 0 is closed when the console goes.
  TerminalConsole(int in, int out, int ownedFd, Encoding encoding);
  ~TerminalConsole() override;

  std::string ReadKey() override;
  bool KeyWaiting() override;
  void Flush() override;

 private:
  void Send(std::string_view bytes) override;
  void CheckSize() override;
  void Pump();
  bool FetchKey();

  dos::Fd owned_;
  int in_;
  int out_;
  EmergencyRestore emergency_;
  dos::TerminalModes modes_;  // the keyboard's, raw while the console lives
  KeyDecoder decoder_;
  std::string ready_;  // a key taken by KeyWaiting for the next ReadKey
  bool dead_ = false;  // the terminal went away: output dropped from now on
  bool askedForSize_ = false;
  bool sizeFresh_ = false;  // the size was asked for and nothing sent since
  // When the terminal last had nothing to read: a program that asks for keys
  // in a tight loop is answered from this for a moment, without a system call.
  std::chrono::steady_clock::time_point lastEmptyRead_{};
};

}  // namespace console
