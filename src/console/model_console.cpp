#include "console/model_console.h"

#include <memory>

namespace console {

// Output is kept until Flush, so that each change of the screen reaches the
// terminal in one write; the programs flush before every wait and key poll.

void ModelConsole::Write(std::string_view cp437) { model_.Write(cp437); }

void ModelConsole::PutText(int row, int col, std::string_view cp437) { model_.PutText(row, col, cp437); }

void ModelConsole::GotoXY(int row, int col) { model_.GotoXY(row, col); }

void ModelConsole::SetColor(int fore, int back) { model_.SetColor(fore, back); }

void ModelConsole::Clear() {
  CheckSize();
  model_.Clear();
}

void ModelConsole::SetViewport(int top, int bottom) { model_.SetViewport(top, bottom); }

void ModelConsole::ShowCursor(bool visible) { model_.ShowCursor(visible); }

void ModelConsole::Beep() { model_.Beep(); }

void ModelConsole::Flush() {
  model_.Settle();
  Send(model_.TakeOutput());
}

namespace {

class UnseenConsole final : public ModelConsole {
 public:
  UnseenConsole() : ModelConsole(Encoding::kUtf8) {}
  bool Seen() const override { return false; }
};

}  // namespace

std::unique_ptr<Console> NullConsole() { return std::make_unique<UnseenConsole>(); }

}  // namespace console
