// DOOR.SYS: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/door_sys.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("DOOR.SYS", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadDoorSys, dropfiles::WriteDoorSys);
  return 0;
}
