/*
 * Picks at compile time the structs with a File member and points into the variant, so the pointer
 * dies with it.
 */
#include "dropfiles/carried.h"

namespace dropfiles {

const TextLines* CarriedLines(const Carried& carried) {
  return std::visit(
      [](const auto& kept) -> const TextLines* {
        if constexpr (requires { kept.File; }) {
          return &kept.File;
        } else {
          return nullptr;
        }
      },
      carried);
}

}  // namespace dropfiles
