/*
 * Saves the terminal's settings, changes a copy to raw, and restores them at destruction if the
 * change succeeded.
 */
#include "console/raw_mode.h"

#include <unistd.h>

namespace console {

RawMode::RawMode(int fd) : fd_(fd) {
  if (fd_ < 0 || !isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  // With ICANON off and both zero, read returns 0 when no byte waits.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  active_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawMode::~RawMode() {
  if (active_) tcsetattr(fd_, TCSANOW, &saved_);
}

}  // namespace console
