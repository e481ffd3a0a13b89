#pragma once
// Scratch directories and whole-file helpers for tests.
#include <string>
#include <string_view>
#include <vector>

namespace vt {

// A fresh directory under $TMPDIR (or /tmp), removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(std::string_view name) const;
  // Writes the bytes as they stand (creating directories on the way) and
  // returns the file's full path.
  std::string Write(std::string_view name, std::string_view bytes) const;

 private:
  std::string path_;
};

// The whole file as bytes; throws std::runtime_error when it cannot be read.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

// QUOTE.DAT with every quote ended by CR LF, and the QUOTE.PTR that indexes
// it: offset 0, then the offset after every LF.
void WriteQuoteFiles(const std::string& dir, const std::vector<std::string>& quotes);

}  // namespace vt
