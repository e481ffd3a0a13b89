#include "dos/process_name.h"

#include <pwd.h>
#include <sys/stat.h>

#include <fstream>

namespace dos {

std::string DescribeProcess(pid_t pid) {
  std::string text = "process " + std::to_string(pid);
  std::string proc = "/proc/" + std::to_string(pid);
  std::string name;
  std::getline(std::ifstream(proc + "/comm"), name);
  struct stat info {};
  std::string user;
  if (::stat(proc.c_str(), &info) == 0) {
    struct passwd* pw = ::getpwuid(info.st_uid);
    user = pw ? pw->pw_name : std::to_string(info.st_uid);
  }
  if (name.empty() && user.empty()) return text;
  text += " (";
  if (!name.empty()) text += name;
  if (!user.empty()) text += (name.empty() ? "user " : ", user ") + user;
  return text + ")";
}

}  // namespace dos
