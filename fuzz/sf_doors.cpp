// SFDOORS.DAT: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/sf_doors.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("SFDOORS.DAT", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadSfDoors, dropfiles::WriteSfDoors);
  return 0;
}
