#pragma once
// A terminal's modes taken over for the program's run and put back on every
// way out: Restore, the destructor, the emergency restore of a second
// termination signal, or exit(). The one owner of terminal modes for the
// console and the caller's line.
#include <termios.h>

#include <functional>

namespace dos {

// Raw 8-bit: no echo, no line editing, no signal keys, no output processing;
// a read waits for one byte.
void MakeRaw(termios& t);
// The same for a keyboard read by polling (reads return at once), keeping
// the character size: Ctrl-C arrives as the key 3, as a door on a PC sees it.
void MakeRawKeyboard(termios& t);

class TerminalModes {
 public:
  TerminalModes() = default;
  ~TerminalModes() { Restore(); }
  TerminalModes(const TerminalModes&) = delete;
  TerminalModes& operator=(const TerminalModes&) = delete;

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

}  // namespace dos
