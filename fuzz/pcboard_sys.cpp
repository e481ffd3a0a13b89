// PCBOARD.SYS: the input is the node record, then after a "--8<--" line the
// users file; PCBOARD.DAT is fixed, so that the writer only ever writes in
// the scratch directory.
#include "dropfiles/pcboard_sys.h"
#include "harness.h"
#include "pcboard_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto parts = fuzz::SplitFiles(fuzz::Bytes(data, size), 2);
  std::string path = fuzz::PutFile("PCBOARD.SYS", parts[0]);
  fuzz::PutFile("USERS", parts[1]);
  fuzz::PutPcboardDat();
  fuzz::ReadWriteRead(path, dropfiles::ReadPcboardSys, dropfiles::WritePcboardSys);
  return 0;
}
