/*
 * Creates a uniquely named directory, removes it with its contents on destruction, and moves whole
 * files as raw bytes. Write builds its path with File and hands the bytes to WriteFile. Failing to
 * create, read or write throws.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vt {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vt-XXXXXX";
  // mkdtemp overwrites the six X's in place, so the pattern must be writable and holds the real
  // name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

std::string TempDir::Write(std::string_view name, std::string_view bytes) const {
  std::string full = File(name);
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  WriteFile(full, bytes);
  return full;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

void WriteQuoteFiles(const std::string& dir, const std::vector<std::string>& quotes) {
  std::string data;
  std::string index;
  auto addEntry = [&index](uint32_t offset) {
    // Low byte first on any host: offset 258 becomes 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) index += static_cast<char>((offset >> shift) & 0xFF);
  };
  addEntry(0);
  for (const auto& quote : quotes) {
    data += quote;
    data += "\r\n";
    addEntry(static_cast<uint32_t>(data.size()));
  }
  WriteFile(dir + "/QUOTE.DAT", data);
  WriteFile(dir + "/QUOTE.PTR", index);
}

}  // namespace vt
