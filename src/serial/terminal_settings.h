#pragma once
// A terminal's settings taken over for the door's run and put back on every
// way out: Restore, the destructor, or the emergency restore of a second
// termination signal.
#include <termios.h>

#include <functional>

namespace serial {

// Raw 8-bit: no echo, no line editing, no signal keys, no output processing.
void MakeRaw(termios& t);

class TerminalSettings {
 public:
  TerminalSettings() = default;
  ~TerminalSettings() { Restore(); }
  TerminalSettings(const TerminalSettings&) = delete;
  TerminalSettings& operator=(const TerminalSettings&) = delete;

  // Saves the settings of fd and applies `change` to them. False (and
  // nothing changed) when fd is not a terminal.
  bool Take(int fd, const std::function<void(termios&)>& change);
  // Puts the saved settings back; does nothing when none were taken.
  void Restore();

  bool Taken() const { return slot_ >= 0; }
  const termios& Saved() const;

 private:
  int slot_ = -1;
};

}  // namespace serial
