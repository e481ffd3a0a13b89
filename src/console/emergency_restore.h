#pragma once
// What a signal handler needs to put a terminal back when the program is
// ended at once: the bytes to write and the modes to set, kept ready in
// static storage because the handler may only write() and tcsetattr().
// Also run at exit(), for ways out that skip the destructors.
#include <termios.h>

#include <string_view>

namespace console {

class EmergencyRestore {
 public:
  // `modes` null: the terminal's modes were not changed.
  EmergencyRestore(int outFd, int modesFd, const termios* modes);
  ~EmergencyRestore();
  EmergencyRestore(const EmergencyRestore&) = delete;
  EmergencyRestore& operator=(const EmergencyRestore&) = delete;

  // The bytes that restore the terminal as things stand now.
  void SetSequence(std::string_view bytes);

 private:
  int slot_ = -1;
};

}  // namespace console
