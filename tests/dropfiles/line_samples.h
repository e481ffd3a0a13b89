#pragma once
// A valid file of each line-oriented drop-file format, line by line, for the
// format's own tests and the table of faults they share.
#include <string>
#include <vector>

// clang-format off
namespace linesamples {

inline std::vector<std::string> CallInfo30() {
  return {"Dana Whitfield", "3", "Springfield, OR", "50", "51", "COLOR", "HUNTER2", "42", "9",
          "22:13", "21:47 11/05/24", "", " 0", "10", "0", "10240", "541-555-0147",
          "06/15/93 19:05", "NOVICE", "Z", "10/30/24", "137", "24", "0", "12", "88", "8",
          "REMOTE", "COM2", "03/14/75"};
}

inline std::vector<std::string> DorInfo13() {
  return {"  Vortex Lantern ", "Alma", "Quincey", "COM2", "19200 BAUD,N,8,1", "0", "Dana",
          "Whitfield", "Springfield, OR", "1", "20", "51", "-1"};
}

inline std::vector<std::string> SfDoors32() {
  return {"42", "Dana Whitfield", "HUNTER2", "Dana", "38400", "2", "51", "80021", "../node3/",
          "true", "50", "12", "88", "60", "37230", "21", "FALSE", "FALSE", "FALSE", "38400",
          "FALSE", "0", "0", "3", "10", "0", "10485760", "0", "120", "9645", "541-555-0147",
          "Springfield, OR"};
}

inline std::vector<std::string> TriBbs18() {
  return {"42", "Dana Whitfield", "HUNTER2", "50", " N ", "Y ", "51", "541-555-0147",
          "Springfield, OR", "03/14/75", "3", "2", "38400", "19200", "Y", " Y", "Vortex Lantern",
          " Alma Quincey "};
}

inline std::vector<std::string> Door32(const std::string& comm = "2", const std::string& handle = "7",
                                const std::string& emulation = "1") {
  return {comm, handle, "38400", "Host  BBS 1.0", "42", "Dana Whitfield", "NightOwl", "50", "51",
          emulation, "3"};
}

}  // namespace linesamples
// clang-format on
