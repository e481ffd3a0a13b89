#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

// A number laid out in a picture of "#" digit positions, right-aligned; a
// comma in the picture puts a comma before every third digit from the right.
// A number too wide for the picture comes out in full behind a "%".
std::string NumericPicture(std::string_view picture, int64_t number);

}  // namespace framework
