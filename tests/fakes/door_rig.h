#pragma once
// The three owners of a visit over fakes, as main builds them.
#include <functional>
#include <string>
#include <vector>

#include "dos/fake_clock.h"
#include "dropfiles/formats.h"
#include "fakes/fake_console.h"
#include "framework/door.h"
#include "framework/visit.h"

namespace fakes {

// Hands a FakeLine that outlives the link's hold on it, so that a test reads
// what was sent after the door closed the line.
class LineView : public serial::Line {
 public:
  explicit LineView(serial::Line& line) : line_(line) {}
  bool Send(std::string_view bytes) override { return line_.Send(bytes); }
  int ReadChar() override { return line_.ReadChar(); }
  bool CarrierLost() override { return line_.CarrierLost(); }
  void Close() override { line_.Close(); }

 private:
  serial::Line& line_;
};

inline std::string NoEnvironment(const std::string&) { return std::string(); }

template <class Console = fakes::FakeConsole>
struct DoorRig {
  explicit DoorRig(std::vector<std::string> args = {}, framework::EnvLookup env = NoEnvironment)
      : session(framework::ParseCommandLine(args, env), env) {}

  Console con;
  dos::FakeClock clock;
  dos::FakeRandom random;
  framework::Session session;
  framework::CallerLink link;
  framework::Screen screen{con};
  framework::Door door{session, link, screen, clock};

 private:
  fakes::FakeLine line_;

 public:
  // A fake line as the caller's, kept by the rig.
  fakes::FakeLine* UseLine() {
    link.Line = std::make_unique<LineView>(line_);
    return &line_;
  }

  // Runs body() as main runs the door; the exit code, -1 when it returned.
  int Visit(const std::function<void()>& body) {
    bool returned = false;
    int code = framework::RunVisit(door, [&] {
      body();
      returned = true;
    });
    return returned ? -1 : code;
  }
};

// A remote visit over a fake line, its drop file one with nothing to write
// back.
struct RemoteRig : DoorRig<> {
  fakes::FakeLine* line = UseLine();

  explicit RemoteRig(std::vector<std::string> args = {"door.cfg"}) : DoorRig(std::move(args)) {
    session.DoorName = "Quote Of The Day";
    session.BbsName = "  The Board ";
    session.DropFile = dropfiles::FormatOfKind(dropfiles::DropFileKind::kGtUser);
  }
};

}  // namespace fakes
