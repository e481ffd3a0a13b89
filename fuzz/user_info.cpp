// USERINFO.DAT: the reader, its writer on what it read, and the written file read again.
#include "dropfiles/user_info.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("USERINFO.DAT", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadUserInfo, dropfiles::WriteUserInfo);
  return 0;
}
