#include "dos/terminal_modes.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "dos/signals.h"

namespace dos {
namespace {

// The signal handler may not allocate, so the saved settings live in a
// fixed table; a slot counts only once its settings are complete.
struct Slot {
  volatile std::sig_atomic_t active = 0;
  int fd = -1;
  termios saved{};
};
constexpr int kSlots = 4;
Slot slots[kSlots];

void EmergencyRestore() {
  for (auto& s : slots)
    if (s.active) tcsetattr(s.fd, TCSANOW, &s.saved);
}

void Register() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  AddEmergencyRestore(EmergencyRestore);
  std::atexit(EmergencyRestore);
}

}  // namespace

void MakeRawKeyboard(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
}

void MakeRaw(termios& t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
}

bool TerminalModes::Take(int fd, const std::function<void(termios&)>& change) {
  Restore();
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return false;
  int chosen = -1;
  for (int i = 0; i < kSlots && chosen < 0; ++i)
    if (!slots[i].active) chosen = i;
  if (chosen < 0) return false;
  termios changed = saved;
  change(changed);
  slots[chosen].fd = fd;
  slots[chosen].saved = saved;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[chosen].active = 1;
  slot_ = chosen;
  Register();
  tcsetattr(fd, TCSANOW, &changed);
  return true;
}

void TerminalModes::Restore() {
  if (slot_ < 0) return;
  Slot& s = slots[slot_];
  // TCSANOW: waiting for the output to drain could hang on a stuck caller.
  tcsetattr(s.fd, TCSANOW, &s.saved);
  s.active = 0;
  slot_ = -1;
}

const termios& TerminalModes::Saved() const { return slots[slot_].saved; }

}  // namespace dos
