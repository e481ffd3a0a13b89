#pragma once
// The index rebuild for scripts: no window, no pause, no keys.
#include <cstdint>
#include <string>

namespace viewer {

struct RebuildOutcome {
  bool ok = false;
  uint32_t entries = 0;
  std::string error;  // the sysop's line when !ok
};

// QUOTE.PTR for the QUOTE.DAT open on `dataFd`, read from its start; the
// old index is replaced only by a complete new one.
RebuildOutcome WriteIndexFor(int dataFd, const std::string& dataPath,
                             const std::string& pointerPath);

RebuildOutcome RebuildQuietly(const std::string& dataPath, const std::string& pointerPath);

}  // namespace viewer
