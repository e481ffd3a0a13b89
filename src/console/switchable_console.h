#pragma once
// A console whose terminal can be replaced while the program runs: a door
// started by a BBS learns only from the drop file that the sysop, not a
// caller, sits at its standard input and output.
#include <memory>

#include "console/console.h"

namespace console {

class SwitchableConsole : public Console {
 public:
  explicit SwitchableConsole(std::unique_ptr<Console> inner) : inner_(std::move(inner)) {}
  void Replace(std::unique_ptr<Console> inner) { inner_ = std::move(inner); }

  void Write(std::string_view t) override { inner_->Write(t); }
  void PutText(int r, int c, std::string_view t) override { inner_->PutText(r, c, t); }
  void GotoXY(int r, int c) override { inner_->GotoXY(r, c); }
  int Row() const override { return inner_->Row(); }
  int Col() const override { return inner_->Col(); }
  void SetColor(int f, int b) override { inner_->SetColor(f, b); }
  void Clear() override { inner_->Clear(); }
  void SetViewport(int t, int b) override { inner_->SetViewport(t, b); }
  void ShowCursor(bool v) override { inner_->ShowCursor(v); }
  void Beep() override { inner_->Beep(); }
  std::string ReadKey() override { return inner_->ReadKey(); }
  bool KeyWaiting() override { return inner_->KeyWaiting(); }
  void Flush() override { inner_->Flush(); }
  bool Seen() const override { return inner_->Seen(); }

 private:
  std::unique_ptr<Console> inner_;
};

}  // namespace console
