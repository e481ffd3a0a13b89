#pragma once
// A DOS-style directory search, over POSIX.
#include <cstdint>
#include <string>

namespace dos {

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

}  // namespace dos
