#pragma once
#include <optional>
#include <string>
#include <vector>

#include "framework/environment.h"
#include "serial/line_factory.h"

namespace framework {

// What the caller's terminal shows: code page 437 as it stands, each
// character as its Unicode one in UTF-8, or 7-bit look-alikes.
enum class CallerCharset { kCp437, kUtf8, kAscii };

// What the command line asks for. The switches count only as words of their
// own, so that paths such as /usr/local/... stay paths.
struct CommandLine {
  // The first word but the long options below, as written: the
  // configuration file, or the drop file itself when NamesDropFile.
  std::string ConfigPath;
  // The path's file name is a drop file's that needs no configuration
  // (door32.sys, DOOR.SYS, DORINFO1.DEF, ...): the door runs on it alone.
  bool NamesDropFile = false;
  bool Local = false;
  bool Fossil = false;
  int IrqNumber = 0;  // accepted for compatibility; there is no interrupt to set
  // The first /STDIO, /SOCKET:n or /TCP:port word (any case), when there is one.
  std::optional<serial::LineChoice> Line;
  // A /SOCKET: or /TCP: word whose number names no line (/TCP:0, /TCP:abc),
  // as written: the start fails rather than guess another line.
  std::string BadLineWord;
  // --node=N: the node for %PCBNODE% and %WCNODEID% when the environment
  // gives none. --bbs=NAME, --sysop="First Last": the names a drop file
  // named alone does not give. Each the last valid one given.
  std::optional<int> Node;
  std::string BbsName, SysopName;
  // What was wrong with those words (each then ignored), for standard error.
  std::vector<std::string> Complaints;
  // --data=DIR: the directory of QUOTE.DAT, QUOTE.PTR and the door's logs
  // ("" = the current directory).
  std::string DataDir;
  // --charset=cp437|utf8|ascii.
  CallerCharset Charset = CallerCharset::kCp437;
  // A word the door cannot start with (a --charset it does not know, an
  // empty --data), said on standard error before the door ends.
  std::string Refusal;
};

// The command line's words: the arguments, or the one argument split at its
// blanks when a BBS passed the whole line as one.
std::vector<std::string> CommandWords(const std::vector<std::string>& args);
// The one reading of the command line, done by main.
CommandLine ParseCommandLine(const std::vector<std::string>& args, const EnvLookup& env);

}  // namespace framework
