#pragma once
// A large table read at random is walked faster in huge pages: far fewer
// misses of the address cache. Only a hint; nothing fails without it.
#include <cstddef>

namespace dos {

// Asks for huge pages for the whole pages within [data, data + bytes),
// before they are first touched.
void AdviseHugePages(void* data, std::size_t bytes);

}  // namespace dos
