#pragma once
#include <functional>
#include <string>

namespace framework {

// An environment variable's value, "" when it is not set.
using EnvLookup = std::function<std::string(const std::string&)>;
EnvLookup ProcessEnvironment();

}  // namespace framework
