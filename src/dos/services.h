#pragma once
// File probes, directory search and the tick-counted delay, over POSIX.
#include <cstdint>
#include <functional>
#include <string>

#include "dos/clock.h"

namespace dos {

// -1 when the file can be opened for reading (directories cannot), else 0.
// At most 79 characters of the name are used.
int FileExists(const std::string& Name);

// What a search keeps of the entry it found; only its size is ever asked for.
struct SearchRecord {
  std::uint32_t size = 0;
};

// DOS-style wild cards (* and ?). Result = 0 when an entry was found, else
// 2 (file not found), 3 (path not found), 18 (no more files) or 5 (access
// denied). The entry found is kept in Found; a failed search leaves it.
void FindFirst(const std::string& FileSpec, int Attributes, int& Result, SearchRecord& Found);

// Size of the entry of the record's last successful search (0 before any).
void FileSize(const SearchRecord& Found, int32_t& Size);

// Seconds x 18 ticks of the PC timer (65536/1193182 s a tick); the first tick
// of a call is partial. Sleeps; returns early when a termination signal is
// pending.
void Delay(Clock& clock, unsigned Seconds);
// The same, sleeping through `sleep`, which waits up to the seconds it is
// given and answers true when the wait is to end at once.
void Delay(Clock& clock, unsigned Seconds, const std::function<bool(double)>& sleep);

constexpr double kTickSeconds = 65536.0 / 1193182.0;

}  // namespace dos
