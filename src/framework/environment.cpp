#include <cstdlib>

#include "framework/session.h"

namespace framework {

EnvLookup ProcessEnvironment() {
  return [](const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
  };
}

}  // namespace framework
