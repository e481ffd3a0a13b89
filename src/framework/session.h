#pragma once
// What the visit knows, each value parsed once: the command line, the
// configuration's lines, the chosen drop file with its one path, and what the
// drop file said. main owns it; the start-up fills it.
#include <optional>
#include <string>
#include <vector>

#include "dos/pinned_file.h"
#include "dropfiles/caller_record.h"
#include "dropfiles/drop_context.h"
#include "framework/command_line.h"
#include "framework/environment.h"

namespace framework {

struct Session {
  Session(CommandLine command, EnvLookup env) : Command(std::move(command)), GetEnv(std::move(env)) {}

  CommandLine Command;
  EnvLookup GetEnv;
  std::vector<std::string> ConfigLines;
  // The format chosen by the drop file's name; nullptr in a local run and
  // before a drop file was named.
  const dropfiles::DropFileFormat* DropFile = nullptr;
  std::string DropFilePath;  // as the configuration wrote it, tokens filled in
  // The drop file found at that path just before it was read: the file the
  // write-back writes, and only while the path still names it.
  std::optional<dos::PinnedFile> DropFilePin;
  dropfiles::CallerRecord Record;
  dropfiles::Carried Carried;  // what the drop file's writer needs back
  std::string BbsName;
  std::string DoorName, DoorVersion;
};

}  // namespace framework
