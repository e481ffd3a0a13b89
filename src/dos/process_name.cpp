#include "dos/process_name.h"

#include <sys/stat.h>

#include <string_view>

#include "dos/fd.h"

namespace dos {
namespace {

// The name /etc/passwd gives the user, else the number. Read by hand: the
// door is linked static, and the C library's user lookup would need its
// shared name-service modules at run time.
std::string UserName(uid_t uid) {
  // Read with plain reads: streams would bring their locale machinery into
  // the door.
  const std::string passwd = ReadSmallFile("/etc/passwd", 16u << 20).value_or("");
  const std::string id = std::to_string(uid);
  for (size_t at = 0; at < passwd.size();) {
    size_t end = passwd.find('\n', at);
    if (end == std::string::npos) end = passwd.size();
    std::string_view line(passwd.data() + at, end - at);
    at = end + 1;
    size_t nameEnd = line.find(':');
    if (nameEnd == std::string::npos) continue;
    size_t idStart = line.find(':', nameEnd + 1);
    if (idStart == std::string::npos) continue;
    size_t idEnd = line.find(':', idStart + 1);
    if (line.substr(idStart + 1, idEnd - idStart - 1) == id) return std::string(line.substr(0, nameEnd));
  }
  return id;
}

}  // namespace

std::string DescribeProcess(pid_t pid) {
  std::string text = "process " + std::to_string(pid);
  std::string proc = "/proc/" + std::to_string(pid);
  std::string name = ReadSmallFile(proc + "/comm", 256).value_or("");
  name = name.substr(0, name.find('\n'));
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
