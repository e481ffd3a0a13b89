#pragma once
// The one way text reaches the caller and the local screen.
#include <string>
#include <string_view>

#include "framework/door_context.h"

namespace framework {

constexpr int kTextRows = 23;

// What one DoorPrint produces, computed without any output.
struct PrintOutput {
  std::string Output;  // the same bytes for the caller (BEL not included) and the local screen
  size_t VisibleLength = 0;
  int Row = 1, Col = 1;  // where it is printed
};

struct PrintArgs {
  int Fore = 15, Back = 0;
  bool Blink = false, Beep = false;
  int Row = 0, Col = 0;
  bool NewLine = false;
  int Center = 0, CaseMode = 0;
  bool Codes = false;
};

// Steps 1 to 8 of a print: updates ctx.CursorRow/CursorCol for position and
// centring, returns the output string.
PrintOutput ComposeDoorPrint(DoorContext& ctx, std::string_view Text, const PrintArgs& args);

void DoorPrint(DoorContext& ctx, std::string_view Text, int Fore, int Back = 0, bool Blink = false,
               bool Beep = false, int Row = 0, int Col = 0, bool NewLine = false, int Center = 0,
               int CaseMode = 0, bool Codes = false);
void DoorNewLine(DoorContext& ctx, int Count);
void DoorCls(DoorContext& ctx, int Back);

// The numbers of a print as a signed number is shown: " 12", "-3".
std::string SignedText(long long n);

}  // namespace framework
