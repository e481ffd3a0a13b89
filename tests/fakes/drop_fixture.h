#pragma once
// A drop-file context over a scratch directory, for reader and writer tests.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "dos/fake_clock.h"
#include "dos/run_error.h"
#include "dropfiles/drop_context.h"
#include "support/line_text.h"
#include "support/temp_dir.h"

namespace fakes {

struct DropFixture {
  vt::TempDir dir;
  dropfiles::CallerRecord rec;
  dropfiles::Carried carried;
  dos::FakeClock clock;
  std::map<std::string, std::string> environment;
  std::vector<std::string> configLines;
  dropfiles::DropContext dc{rec,
                            carried,
                            clock,
                            [this](const std::string& n) {
                              auto it = environment.find(n);
                              return it == environment.end() ? std::string() : it->second;
                            },
                            configLines,
                            "",
                            dropfiles::DropFileKind::kNone};
  std::string& openPath = dc.path;

  // What the reader kept for the writer, as this format's values: a reader
  // that kept another format's fails the test.
  template <class Values>
  const Values& Kept() const {
    return std::get<Values>(carried);
  }

  // Writes the file and points the context at it.
  std::string Use(const std::string& name, const std::string& bytes) {
    openPath = dir.Write(name, bytes);
    return openPath;
  }
};

// A drop file of these bytes read by `reader`, after `prepare` set what the
// reader takes beside the file (the clock, the record, the configuration).
struct DropRead {
  DropFixture f;
  DropRead(const std::string& name, const std::string& bytes, void (*reader)(dropfiles::DropContext&),
           const std::function<void(DropFixture&)>& prepare = nullptr) {
    f.Use(name, bytes);
    if (prepare) prepare(f);
    reader(f.dc);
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

}  // namespace fakes
