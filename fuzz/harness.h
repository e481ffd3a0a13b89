#pragma once
// What the fuzz targets share: a scratch directory of their own for the files
// a reader opens, and the run of a drop-file reader with its writer.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "dos/basic_text.h"
#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "dropfiles/drop_context.h"
#include "dropfiles/formats.h"

namespace fuzz {

// A finding: said, then the abort libFuzzer keeps the input for.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Made once per process under $TMPDIR (or /tmp) and removed at exit, so that
// parallel fuzzers never share a file.
inline const std::string& ScratchDir() {
  static const std::string* dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    auto* path = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/oraclum-fuzz-XXXXXX");
    if (::mkdtemp(path->data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
    return path;
  }();
  return *dir;
}

// Writes the bytes to `name` in the scratch directory; its path.
inline std::string PutFile(const std::string& name, std::string_view bytes) {
  std::string path = ScratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// An input that holds several files joins them with this line; a missing
// part is an empty file.
inline constexpr std::string_view kFileBreak = "--8<--\n";

inline std::vector<std::string_view> SplitFiles(std::string_view input, size_t parts) {
  std::vector<std::string_view> out;
  while (out.size() + 1 < parts) {
    size_t at = input.find(kFileBreak);
    if (at == std::string_view::npos) break;
    out.push_back(input.substr(0, at));
    input.remove_prefix(at + kFileBreak.size());
  }
  out.push_back(input);
  out.resize(parts);
  return out;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

using Routine = void (*)(dropfiles::DropContext&);

// One start-up's worth of drop-file state, as the door builds it.
struct DropRun {
  dropfiles::CallerRecord rec;
  dropfiles::Carried carried;
  dos::FakeClock clock;
  std::vector<std::string> configLines;
  dropfiles::DropContext dc{rec,
                            carried,
                            clock,
                            [](const std::string&) { return std::string(); },
                            configLines,
                            {},
                            dropfiles::DropFileKind::kNone};

  // The kind comes from the file's name, as the door chooses it.
  explicit DropRun(const std::string& path) {
    dc.path = path;
    const dropfiles::DropFileFormat* format = dropfiles::ChooseDropFile(dos::UpperCase(path));
    dc.kind = format ? format->Kind : dropfiles::DropFileKind::kNone;
    clock.now = {2024, 11, 5, 22, 13, 41, 0};
  }

  // The reader, then (when it took the file) the writer with a few minutes
  // used. False when either refused: the door reports that as an error.
  bool ReadAndWrite(Routine read, Routine write) {
    try {
      read(dc);
      rec.TimeRemaining = static_cast<int16_t>(rec.TimeLeft > 3 ? rec.TimeLeft - 3 : 0);
      if (write != nullptr) write(dc);
      return true;
    } catch (const dos::RunError&) {
    } catch (const dropfiles::DropFileEnd&) {
    }
    return false;
  }
};

// Reads the drop file at `path` and writes it back; what the writer left is
// the next door's drop file, so it must read and write again.
inline void ReadWriteRead(const std::string& path, Routine read, Routine write) {
  if (!DropRun(path).ReadAndWrite(read, write) || write == nullptr) return;
  if (!DropRun(path).ReadAndWrite(read, write)) {
    std::fprintf(stderr, "the file the writer left does not read again\n");
    std::abort();
  }
}

}  // namespace fuzz
