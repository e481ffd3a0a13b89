/*
 * Holds, in a fixed static table, the bytes that put each terminal back, and writes them out when
 * a signal or exit() ends the program. An object claims a slot, SetSequence refreshes its bytes,
 * and the destructor frees it.
 */
#include "console/emergency_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dos/descriptor.h"
#include "dos/signals.h"

namespace console {

namespace {

constexpr int kSlots = 4;
constexpr std::size_t kMaxSequence = 64;

struct Slot {
  volatile sig_atomic_t armed = 0;
  int outFd = -1;
  // Two copies, so that a handler never reads one being rewritten.
  char sequence[2][kMaxSequence] = {};
  std::size_t length[2] = {0, 0};
  volatile sig_atomic_t current = 0;
};

Slot gSlots[kSlots];

void RestoreAll() {
  for (Slot& s : gSlots) {
    if (!s.armed) continue;
    // Disarmed before writing, so a later pass, such as exit() after a signal, skips this slot.
    s.armed = 0;
    const int c = s.current;
    // No wait for room: the handler must not hang on a stuck terminal.
    dos::WriteAll(s.outFd, std::string_view(s.sequence[c], s.length[c]), 0);
  }
}

void Register() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  dos::AddEmergencyRestore(&RestoreAll);
  std::atexit(&RestoreAll);
}

}  // namespace

EmergencyRestore::EmergencyRestore(int outFd) {
  Register();
  for (int i = 0; i < kSlots; ++i) {
    // A slot RestoreAll has disarmed keeps its outFd, so it stays taken until its owner's
    // destructor.
    if (!gSlots[i].armed && gSlots[i].outFd < 0) {
      slot_ = i;
      break;
    }
  }
  if (slot_ < 0) return;
  Slot& s = gSlots[slot_];
  s.outFd = outFd;
  s.length[0] = s.length[1] = 0;
  s.current = 0;
  // Armed last, once descriptor and lengths are set.
  s.armed = 1;
}

EmergencyRestore::~EmergencyRestore() {
  if (slot_ < 0) return;
  gSlots[slot_].armed = 0;
  gSlots[slot_].outFd = -1;
}

void EmergencyRestore::SetSequence(std::string_view bytes) {
  if (slot_ < 0) return;
  Slot& s = gSlots[slot_];
  // With current 0, copy 1 is filled, then current flips to 1.
  const int next = 1 - s.current;
  const std::size_t n = std::min(bytes.size(), kMaxSequence);
  std::memcpy(s.sequence[next], bytes.data(), n);
  s.length[next] = n;
  s.current = next;
}

}  // namespace console
