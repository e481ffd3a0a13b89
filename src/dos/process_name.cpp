#include "dos/process_name.h"

#include <sys/stat.h>

#include <fstream>

namespace dos {
namespace {

// The name /etc/passwd gives the user, else the number. Read by hand: the
// door is linked static, and the C library's user lookup would need its
// shared name-service modules at run time.
std::string UserName(uid_t uid) {
  std::ifstream passwd("/etc/passwd");
  std::string line;
  const std::string id = std::to_string(uid);
  while (std::getline(passwd, line)) {
    size_t nameEnd = line.find(':');
    if (nameEnd == std::string::npos) continue;
    size_t idStart = line.find(':', nameEnd + 1);
    if (idStart == std::string::npos) continue;
    size_t idEnd = line.find(':', idStart + 1);
    if (line.compare(idStart + 1, idEnd - idStart - 1, id) == 0) return line.substr(0, nameEnd);
  }
  return id;
}

}  // namespace

std::string DescribeProcess(pid_t pid) {
  std::string text = "process " + std::to_string(pid);
  std::string proc = "/proc/" + std::to_string(pid);
  std::string name;
  std::getline(std::ifstream(proc + "/comm"), name);
  struct stat info {};
  std::string user;
  if (::stat(proc.c_str(), &info) == 0) {
    user = UserName(info.st_uid);
  }
  if (name.empty() && user.empty()) return text;
  text += " (";
  if (!name.empty()) text += name;
  if (!user.empty()) text += (name.empty() ? "user " : ", user ") + user;
  return text + ")";
}

}  // namespace dos
