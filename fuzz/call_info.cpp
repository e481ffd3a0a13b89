// CALLINFO.BBS: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/call_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("CALLINFO.BBS", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadCallInfo, dropfiles::WriteCallInfo);
  return 0;
}
