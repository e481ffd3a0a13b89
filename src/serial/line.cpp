#include "serial/line.h"

namespace serial {
namespace {

// Until a port is opened (and always in a local run) the kit is closed.
class Closed : public Line {
 public:
  bool Send(std::string_view) override { return true; }
  int ReadChar() override { return 0; }
  bool CarrierLost() override { return false; }
  void Close() override {}
};

}  // namespace

std::unique_ptr<Line> ClosedLine() { return std::make_unique<Closed>(); }

}  // namespace serial
