#pragma once
// The PCBOARD.DAT beside the fuzzed PCBoard files: 119 lines, line 29 the
// users file in the scratch directory, line 78 the node-flag setting on.
#include <string>

#include "harness.h"

namespace fuzz {

inline void PutPcboardDat() {
  static const std::string dat = [] {
    std::string s;
    for (int i = 1; i <= 119; ++i) {
      s += (i == 29 ? ScratchDir() + "/USERS" : i == 78 ? std::string("-1") : "value " + std::to_string(i));
      s += "\r\n";
    }
    return s;
  }();
  PutFile("PCBOARD.DAT", dat);
}

}  // namespace fuzz
