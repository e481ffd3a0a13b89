/*
 * Resolves the --data directory for file access, for messages and for a start-up check; an empty
 * DataDir means the current directory in all three, so file names are then used bare.
 */
#include "framework/data_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace framework {

std::string DataFile(const CommandLine& command, const std::string& name) {
  if (command.DataDir.empty()) return name;
  // A trailing slash is not doubled: "/x" and "/x/" both give "/x/QUOTE.DAT".
  return command.DataDir.ends_with('/') ? command.DataDir + name : command.DataDir + "/" + name;
}

std::string DataDirectoryName(const CommandLine& command) {
  if (command.DataDir.starts_with('/')) return command.DataDir;
  char buf[4096];
  // Without a working directory the message falls back to the directory as typed.
  if (!::getcwd(buf, sizeof buf)) return command.DataDir.empty() ? "the current directory" : command.DataDir;
  return command.DataDir.empty() ? std::string(buf) : std::string(buf) + "/" + command.DataDir;
}

std::string DataDirectoryFault(const CommandLine& command) {
  if (command.DataDir.empty()) return "";
  struct stat st {};
  if (::stat(command.DataDir.c_str(), &st) != 0) {
    return "--data=" + command.DataDir + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "--data=" + command.DataDir + ": not a directory";
  return "";
}

}  // namespace framework
