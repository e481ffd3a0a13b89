#pragma once
// A console whose output runs through the screen model; what happens to the
// terminal bytes is up to the subclass. By itself it is the null console:
// output dropped, positions still tracked, no keys.
#include "console/console.h"
#include "console/screen_model.h"

namespace console {

class ModelConsole : public Console {
 public:
  explicit ModelConsole(Encoding encoding) : model_(encoding) {}

  void Write(std::string_view cp437) override;
  void PutText(int row, int col, std::string_view cp437) override;
  void GotoXY(int row, int col) override;
  int Row() const override { return model_.Row(); }
  int Col() const override { return model_.Col(); }
  void SetColor(int fore, int back) override;
  void Clear() override;
  void SetViewport(int top, int bottom) override;
  void ShowCursor(bool visible) override;
  void Beep() override;
  std::string ReadKey() override { return {}; }
  bool KeyWaiting() override { return false; }
  void Flush() override;

 protected:
  // The terminal bytes of everything done since the last call.
  virtual void Send(std::string_view /*bytes*/) {}
  // Called before a clear, when a terminal may have changed its size.
  virtual void CheckSize() {}

  ScreenModel model_;
};

}  // namespace console
