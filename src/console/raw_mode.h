#pragma once
// The keyboard terminal in raw mode for as long as the object lives: no echo,
// no line editing, no signal keys (Ctrl-C arrives as the key 3, as a door on
// a PC sees it), reads that return at once.
#include <termios.h>

namespace console {

class RawMode {
 public:
  // Does nothing when `fd` is not a terminal.
  explicit RawMode(int fd);
  ~RawMode();
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  bool Active() const { return active_; }
  const termios& Saved() const { return saved_; }

 private:
  int fd_;
  bool active_ = false;
  termios saved_{};
};

}  // namespace console
