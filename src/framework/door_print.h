#pragma once
// The one way text reaches the caller and the local screen.
#include <string>
#include <string_view>

#include "dropfiles/caller_record.h"
#include "framework/door.h"

namespace framework {

// What one DoorPrint produces, computed without any output.
struct PrintOutput {
  std::string Output;  // the same bytes for the caller (BEL not included) and the local screen
  size_t VisibleLength = 0;
  int Row = 1, Col = 1;  // where it is printed
};

enum class Centring { kAsPlaced, kCentred };
enum class LetterCase { kAsWritten, kUpper, kLower };

// A print's settings, given by name: DoorPrint(door, text, {.Fore = 12, .NewLine = true}).
struct PrintArgs {
  int Fore = 15, Back = 0;
  bool Blink = false, Beep = false;
  int Row = 0, Col = 0;  // 0: where the cursor is
  bool NewLine = false;
  Centring Center = Centring::kAsPlaced;
  LetterCase Case = LetterCase::kAsWritten;
  bool Codes = false;  // the text carries colour codes
};

// A whole print as bytes: position, case, colour codes, centring and the
// cursor sequence before the text; updates the screen's cursor and returns
// the output without sending it.
PrintOutput ComposeDoorPrint(Screen& screen, const dropfiles::CallerRecord& rec, std::string_view Text,
                             const PrintArgs& args);

void DoorPrint(Door& door, std::string_view Text, const PrintArgs& args);
void DoorNewLine(Door& door, int Count);
void DoorCls(Door& door, int Back);

// The cursor both screens share at the top left, where the first print goes.
void HomeCursor(Screen& screen);
// The cursor both screens share taken from the local console's, on a text row.
void FollowConsoleCursor(Screen& screen);
// The numbers of a print as a signed number is shown: " 12", "-3".
std::string SignedText(long long n);

}  // namespace framework
