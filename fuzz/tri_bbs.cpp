// TRIBBS.SYS: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/tri_bbs.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("TRIBBS.SYS", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadTriBbs, dropfiles::WriteTriBbs);
  return 0;
}
