// USERS.SYS: the input is USERS.SYS, then after a "--8<--" line the
// PCBOARD.SYS beside it and after another the users file; PCBOARD.DAT is
// fixed, so that the writer only ever writes in the scratch directory.
#include "dropfiles/users_sys.h"
#include "harness.h"
#include "pcboard_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::SplitFiles(fuzz::Bytes(data, size), 3);
  std::string path = fuzz::PutFile("USERS.SYS", parts[0]);
  fuzz::PutFile("PCBOARD.SYS", parts[1]);
  fuzz::PutFile("USERS", parts[2]);
  fuzz::PutPcboardDat();
  fuzz::ReadWriteRead(path, dropfiles::ReadUsersSys, dropfiles::WriteUsersSys);
  return 0;
}
