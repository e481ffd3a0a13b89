// GTUSER.BBS: the reader alone (nothing goes back at exit).
#include "dropfiles/gt_user.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::PutFile("GTUSER.BBS", fuzz::Bytes(data, size));
  fuzz::ReadWriteRead(path, dropfiles::ReadGtUser, nullptr);
  return 0;
}
