// DORINFOx.DEF: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/dor_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("DORINFO3.DEF", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadDorInfo, dropfiles::WriteDorInfo);
  return 0;
}
