#include "console/model_console.h"

#include <memory>

namespace console {

// Every operation is sent at once: the programs sleep between steps without
// telling the console, and the sysop should see each step when it happens.

void ModelConsole::Write(std::string_view cp437) {
  model_.Write(cp437);
  Flush();
}

void ModelConsole::PutText(int row, int col, std::string_view cp437) {
  model_.PutText(row, col, cp437);
  Flush();
}

void ModelConsole::GotoXY(int row, int col) {
  model_.GotoXY(row, col);
  Flush();
}

void ModelConsole::SetColor(int fore, int back) { model_.SetColor(fore, back); }

void ModelConsole::Clear() {
  CheckSize();
  model_.Clear();
  Flush();
}

void ModelConsole::SetViewport(int top, int bottom) { model_.SetViewport(top, bottom); }

void ModelConsole::ShowCursor(bool visible) {
  model_.ShowCursor(visible);
  Flush();
}

void ModelConsole::Beep() {
  model_.Beep();
  Flush();
}

void ModelConsole::Flush() {
  model_.Settle();
  Send(model_.TakeOutput());
}

std::unique_ptr<Console> NullConsole() { return std::make_unique<ModelConsole>(Encoding::kUtf8); }

}  // namespace console
