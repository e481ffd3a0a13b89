#pragma once
// A drop-file context over a scratch directory, for reader and writer tests.
#include <string>
#include <vector>

#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "dropfiles/drop_context.h"
#include "support/temp_dir.h"

namespace fakes {

struct DropFixture {
  vt::TempDir dir;
  dropfiles::CallerRecord rec;
  dropfiles::Carried carried;
  dos::FakeClock clock;
  std::map<std::string, std::string> environment;
  std::vector<std::string> configLines;
  dropfiles::DropContext dc{rec, carried, clock,
                            [this](const std::string& n) {
                              auto it = environment.find(n);
                              return it == environment.end() ? std::string() : it->second;
                            },
                            configLines, "", dropfiles::DropFileKind::kNone};
  std::string& openPath = dc.path;

  // Writes the file and points the context at it.
  std::string Use(const std::string& name, const std::string& bytes) {
    openPath = dir.Write(name, bytes);
    return openPath;
  }
};

// The location of the missing drop file that body() reported, 0 when it
// reported none.
template <class F>
int MissingAt(F&& body) {
  try {
    body();
  } catch (const dropfiles::DropFileMissing& missing) {
    return missing.ErrLine;
  }
  return 0;
}

// The lines joined with CR LF, each ended.
inline std::string CrLfLines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

}  // namespace fakes
