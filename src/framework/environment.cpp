/*
 * Reads the environment anew at each lookup; unset and empty variables look alike to callers.
 */
#include "framework/environment.h"

#include <cstdlib>

namespace framework {

EnvLookup ProcessEnvironment() {
  return [](const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
  };
}

}  // namespace framework
