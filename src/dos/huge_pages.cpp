/*
 * Trims a memory range to whole pages and passes it to madvise, ignoring the outcome.
 */
#include "dos/huge_pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace dos {

void AdviseHugePages(void* data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // The start rounds up and the end down: with 4096-byte pages, 5000 bytes at address 4000 give
  // 4096 to 8192.
  auto from = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
  auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) / page * page;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

}  // namespace dos
