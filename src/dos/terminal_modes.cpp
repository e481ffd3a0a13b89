#include "dos/terminal_modes.h"

#include <sys/ioctl.h>

#include <atomic>
#include <csignal>
#include <cstddef>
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

// TCSANOW in one call. The C library's tcsetattr reads the settings before
// and after, to report a change the driver did not take, which no caller
// here looks at. Async-signal-safe. Where the C library's layout is not the
// kernel's with extra fields at the end, its own call is used.
void SetNow(int fd, const termios& t) {
#if defined(__linux__) && defined(TCSETS) && (defined(__x86_64__) || defined(__aarch64__))
  static_assert(offsetof(termios, c_line) == 4 * sizeof(tcflag_t) &&
                    offsetof(termios, c_cc) == offsetof(termios, c_line) + 1,
                "termios starts as the kernel's");
  ::ioctl(fd, TCSETS, &t);
#else
  tcsetattr(fd, TCSANOW, &t);
#endif
}

void EmergencyRestore() {
  for (auto& s : slots)
    if (s.active) SetNow(s.fd, s.saved);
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
  SetNow(fd, changed);
  return true;
}

void TerminalModes::Restore() {
  if (slot_ < 0) return;
  Slot& s = slots[slot_];
  // TCSANOW: waiting for the output to drain could hang on a stuck caller.
  SetNow(s.fd, s.saved);
  s.active = 0;
  slot_ = -1;
}

const termios& TerminalModes::Saved() const { return slots[slot_].saved; }

}  // namespace dos
