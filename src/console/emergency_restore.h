#pragma once
// What a signal handler needs to put a terminal's screen back when the
// program is ended at once: the bytes to write, kept ready in static storage
// because the handler may only write(). Also run at exit(), for ways out that
// skip the destructors. The terminal's modes have their own owner
// (dos::TerminalModes).
#include <string_view>

namespace console {

class EmergencyRestore {
 public:
  explicit EmergencyRestore(int outFd);
  ~EmergencyRestore();
  EmergencyRestore(const EmergencyRestore&) = delete;
  EmergencyRestore& operator=(const EmergencyRestore&) = delete;

  // The bytes that restore the terminal as things stand now.
  void SetSequence(std::string_view bytes);

 private:
  int slot_ = -1;
};

}  // namespace console
