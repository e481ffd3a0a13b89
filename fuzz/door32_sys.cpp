// DOOR32.SYS: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/door32_sys.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("door32.sys", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadDoor32Sys, dropfiles::WriteDoor32Sys);
  return 0;
}
