#pragma once
// What a directory of quote files holds, the writers' lock file aside: it
// stays once a writer has run.
#include <algorithm>
#include <filesystem>
#include <string>

#include "quotedb/quote_lock.h"

namespace viewer_test {

inline size_t FilesBesideTheLock(const std::string& dir) {
  namespace fs = std::filesystem;
  return static_cast<size_t>(std::count_if(fs::directory_iterator(dir), {}, [](const fs::directory_entry& e) {
    return e.path().filename() != quotedb::kLockName;
  }));
}

}  // namespace viewer_test
