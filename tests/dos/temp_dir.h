/*
 * Makes a uniquely named directory on construction and gives out paths below it as plain strings,
 * creating files and directories there on request.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dos_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "dos-test-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a buffer it may change.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the directory while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const {
    return path_ + "/" + name;
  }

  // A file of `size` bytes.
  std::string MakeFile(const std::string& name, std::size_t size = 0) const {
    std::string path = *this / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }
  std::string MakeDir(const std::string& name) const {
    std::string path = *this / name;
    std::filesystem::create_directories(path);
    return path;
  }

 private:
  std::string path_;
};

inline bool RunningAsRoot() { return geteuid() == 0; }

}  // namespace dos_test
